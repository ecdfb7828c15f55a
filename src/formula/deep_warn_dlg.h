#pragma once
// 主力监控精灵: the floating, always-on-top window over the main-force event
// list. Everything is painted; the frame makes it modeless (one at a time),
// sends it UM_ALERT_FIRED when events arrived, and deletes it after the close
// posts UM_TOOL_WINDOW_CLOSED. UI thread only.
#include <vector>

#include "formula/main_force_list.h"
#include "platform/dialog.h"

class DeepWarnDlg : public plat::Dialog {
public:
    static constexpr UINT_PTR kRefilterTimer = 256;
    explicit DeepWarnDlg(plat::Window* parent);
    ~DeepWarnDlg() override;

    // What the window shows (tests read it).
    int Scope() const { return scope_; }
    int Count() const { return count_; }
    const MainForceEvent* Events() const { return events_.data(); }
    const MainForceListState& State() const { return st_; }
    // The list's rectangle: the whole client area.
    plat::Rect ListRect() const { return GetClientRect(); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}  // Enter does not close it
    void OnCancel() override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    bool PreTranslateMessage(plat::Msg& msg) override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, plat::Point p) override;
    void OnLButtonDblClk(UINT flags, plat::Point p) override;
    BOOL OnMouseWheel(UINT flags, int delta, plat::Point screen) override;

private:
    void Refilter();
    HWND MainWindow() const;

    MainForceListState st_;
    int scope_ = 0;
    int current_ = -1;  // the instrument filtered for in scope 当前
    int count_ = 0;
    std::vector<MainForceEvent> events_;
};

// The size the window had at its last close (0 x 0 before), kept until the program ends.
plat::Size DeepWarnSavedSize();
void ResetDeepWarnSavedSize();
