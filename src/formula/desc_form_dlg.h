#pragma once
// The parameter panel of a formula: its parameter-description text laid out as
// running text with an edit box and a spin control in place of each "Param#"
// marker. What the user types or spins goes straight into the engine record's
// parameter set, and the owner is told after every change.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ctl_basic.h"
#include "platform/gdi.h"
#include "platform/window.h"

inline constexpr UINT UM_INDICATOR_PARAMS_CHANGED = WM_USER + 115;  // to the owner, 0, 0
inline constexpr UINT UM_INDICATOR_PARAMS_RESTORE = WM_USER + 116;  // to the panel: back to the shown values
inline constexpr int kParamSlots = 16;
// The edit boxes and spin controls of the slots, each table ended by 0.
extern const UINT kParamEditIds[kParamSlots + 1];
extern const UINT kParamSpinIds[kParamSlots + 1];

namespace calc {
struct tag_INDEXINFO;
}

// The description laid out in rows of bytesPerRow, with slotCells blanks where
// each marker stood: the rows (GBK) and, per marker in order, its (row, column).
struct DescLayout {
    std::vector<std::string> rows;
    std::vector<std::pair<int, int>> markers;
};
DescLayout LayoutDescText(const std::string& gbk, int bytesPerRow, int slotCells);

class CDescFormDlg : public plat::Window {
public:
    static constexpr UINT kPanelId = 22528;

    CDescFormDlg();
    ~CDescFormDlg() override;
    // A child of parent at rect (parent's client coordinates), its slots hidden.
    bool Create(plat::Window* parent, const plat::Rect& rect);
    void SetPlacement(int left, int top, int right, int bottom, plat::Window* owner);
    void HideParamControls();
    // Shows a formula's parameters at a set; blank clears the panel; with
    // useGiven the values start from given (a value out of its range starts at
    // the parameter's default).
    void ShowIndicator(int type, int number, int paramSet, bool blank, bool useGiven, const float* given);
    // Takes over the edit boxes (each clamped to its range) and copies the
    // values into out (16) when given.
    void ApplyValues(float* out);

    float values[kParamSlots] = {};
    float startValues[kParamSlots] = {};
    // The layout of the last paint.
    const DescLayout& Layout() const { return layout_; }
    bool Shown() const { return info_ != nullptr; }
    plat::Edit* EditOf(int slot) const;
    plat::UpDown* SpinOf(int slot) const;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;

private:
    void Typed(int slot);
    LRESULT Spun(int slot, int delta);
    void Store(int slot, float value);
    void Tell();
    void LayOut(plat::Dc* dc);
    int SlotOfEdit(UINT id) const;
    int SlotOfSpin(UINT id) const;

    plat::Window* owner_ = nullptr;
    plat::Rect textRect_, homeRect_;
    int paramSet_ = 5;
    int slotWidth_ = -1;
    int charWidth_ = 6, charHeight_ = 12;
    calc::tag_INDEXINFO* info_ = nullptr;
    bool filling_ = false;
    plat::Font font_;
    DescLayout layout_;
    std::vector<std::unique_ptr<plat::Edit>> edits_;
    std::vector<std::unique_ptr<plat::UpDown>> spins_;
};
