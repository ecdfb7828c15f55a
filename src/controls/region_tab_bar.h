#pragma once
// The page-tab strip of the custom-layout view: skinned tab buttons whose window
// regions overlap so that the current tab shows in front; tabs that do not fit
// form groups stepped through by a "Backward" and a "Forward" button. A click on
// a tab selects it and sends UM_REGIONTAB_CHANGED (lParam: RegionTabChange*) to
// the parent.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/bitmap_button.h"
#include "platform/bitmap.h"
#include "platform/gdi.h"
#include "platform/window.h"

inline constexpr UINT UM_REGIONTAB_CHANGED = WM_USER + 1003;
inline constexpr UINT kRegionTabBackId = 65534;
inline constexpr UINT kRegionTabForwardId = 65535;

struct RegionTabChange {
    std::int32_t barId;
    std::int32_t prevIndex;
    std::int32_t prevId;
    std::int32_t newIndex;
    std::int32_t newId;
};
static_assert(sizeof(RegionTabChange) == 20);

struct RegionTab {
    std::unique_ptr<BitmapButton> button;
    plat::Rect rect;
    int id = 0;
    int flag = 0;
    plat::Region shape;  // in the button's own coordinates
    BOOL beforeCurrent = FALSE;
    int spare = 0;
};

struct RegionTabGroup {
    int first = 0;
    int last = 0;
    int length = -1;
};

class CRegionTabBar : public plat::Window {
public:
    CRegionTabBar();
    ~CRegionTabBar() override;

    void Init(int barId, int orientation, int startMargin, int topMargin);
    void SetOverlap(int overlap) { overlap_ = overlap; }
    void SetSkinBitmaps(const UINT ids[12]);
    void SetScrollButtonBitmaps(const UINT ids[6]);
    void SetBackgroundColors(COLORREF base, COLORREF dark, COLORREF light);
    void SetBackgroundMode(int mode) { backgroundMode_ = mode; }
    void SetLabelColors(COLORREF normal, COLORREF pressed, COLORREF hover, int index);
    BOOL AddTab(int index, int id, const char* text, const char* tip, int flag);
    void RemoveAllTabs();
    void EnableUpdate(BOOL on);
    BOOL SelectTab(int index, int id);
    void GetCurSel(int* index, int* id) const;
    BOOL ShowGroup(int group);
    void AddReselectIndex(int index);
    int IndexOfId(int id) const;
    int IdAt(int index) const;
    void LockRedraw(BOOL on);

    // State for owners and tests.
    int TabCount() const { return static_cast<int>(tabs_.size()); }
    const RegionTab& Tab(int i) const { return *tabs_[static_cast<size_t>(i)]; }
    const std::vector<RegionTabGroup>& Groups() const { return groups_; }
    int CurrentGroup() const { return currentGroup_; }
    int CurrentTab() const { return current_; }
    BitmapButton& BackButton() { return back_; }
    BitmapButton& ForwardButton() { return forward_; }
    plat::Rect TabArea() const { return tabArea_; }

protected:
    // Called with the off-screen DC after the background is painted.
    virtual void DrawBackgroundExtra(plat::Dc* dc);

    int OnCreate(plat::CreateParams& cp) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(plat::Dc& dc) override;
    void OnPaint() override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    bool Horizontal() const { return orientation_ < 2; }
    int Length(const RegionTab& t) const { return Horizontal() ? t.rect.Width() : t.rect.Height(); }
    std::unique_ptr<RegionTab> CreateTab(int id, const char* text, const char* tip, int flag);
    void InsertTab(int index, std::unique_ptr<RegionTab> tab);
    void RecalcGroups();
    void ShowTabGroup();
    void UpdateScrollButtons();
    void UpdateShapes();
    void Relayout();
    void OnTabClick(int id);
    void GiveSkin(BitmapButton& b) const;
    void PaintBackground(plat::Dc& dc);

    std::vector<std::unique_ptr<RegionTab>> tabs_;
    int orientation_ = 0;
    int barId_ = 0;
    std::array<plat::Bitmap, 12> skin_;
    BitmapButton back_;
    BitmapButton forward_;
    plat::Rect backRect_;
    plat::Rect forwardRect_;
    plat::Rect tabArea_;
    std::vector<RegionTabGroup> groups_;
    int currentGroup_ = -1;
    BitmapButton::PaintHook hook_ = nullptr;
    int backgroundMode_ = 1;
    COLORREF gradientDark_ = 0xC0C0C0, gradientLight_ = 0xC0C0C0, base_ = 0xC0C0C0;
    BOOL gradientDirection_ = FALSE;
    COLORREF labelColours_[3] = {};
    int overlap_ = 1;
    int indent_ = 0;
    int startMargin_ = 0;
    int topMargin_ = 0;
    int lockCount_ = 0;
    BOOL deferred_ = FALSE;
    int current_ = -1;
    std::vector<int> reselectable_;
};

BOOL InitRegionTabBar(plat::Window* parent, CRegionTabBar* bar, UINT id);
void ApplyRegionTabBarSkin(CRegionTabBar* bar, int mode);
// The two display switches that make mode 1 of the skin use the light set.
extern int g_RegionTabLightSwitchA;
extern int g_RegionTabLightSwitchB;
