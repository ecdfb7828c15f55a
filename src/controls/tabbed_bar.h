#pragma once
// The main frame's side bar with pages: a dockable bar holding page windows made
// from run-time classes and a tab strip (CMySwitchBar2) along its bottom edge. One
// page shows at a time and is told so; a fixed set of frame messages goes to every
// page; back, forward and home go to the visible page. The bar does not own the
// page windows. UI thread only.
#include <list>
#include <string>

#include "controls/control_bar.h"
#include "controls/switch_strip2.h"

// From the strip: wParam the new tab.
inline constexpr UINT UM_SWITCHBAR2_CHANGED = WM_USER + 1020;
// To a page that became visible (sent, 0, 0); the answer is SetActivePage's result.
inline constexpr UINT UM_PAGE_ACTIVATED = WM_USER + 1021;
// Forwarded to every page.
inline constexpr UINT UM_SHOW_INFO_FUNC = WM_USER + 5408;
inline constexpr UINT UM_TRADE_CMD_1 = WM_USER + 5445;
inline constexpr UINT UM_TRADE_CMD_2 = WM_USER + 5446;
inline constexpr UINT UM_TRADE_CMD_3 = WM_USER + 5447;
inline constexpr UINT UM_TRADE_CMD_4 = WM_USER + 5448;
inline constexpr UINT UM_TRADE_CMD_5 = WM_USER + 5449;
inline constexpr UINT UM_TRADE_CMD_6 = WM_USER + 5456;
// The caption buttons back, forward and home, to the visible page.
inline constexpr UINT UM_ASSIST_CMD_A = WM_USER + 5440;
inline constexpr UINT UM_ASSIST_CMD_B = WM_USER + 5441;
inline constexpr UINT UM_ASSIST_OPEN_PAGE = WM_USER + 5442;

inline constexpr UINT kTabStripId = 616;

struct ControlBarPage {
    plat::Window* page = nullptr;
    char title[32] = {};  // GBK, at most 31 bytes
};

class TabControlBar : public CMyControlBar {
public:
    static constexpr int kNavigationSlots = 30;

    TabControlBar();
    ~TabControlBar() override;

    // Creates a page of pageClass (a window class made by run-time class) as a
    // visible child; FALSE when it cannot be made. Every page but the first starts
    // disabled and hidden.
    BOOL AddPage(const char* title, const plat::RuntimeClass* pageClass, BOOL navigation);
    // The record and the tab go; the page window stays.
    void RemovePage(int index);
    int SetActivePage(int index);
    plat::Window* GetPage(int index) const;
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    int GetCurSel() const { return strip_.GetCurSel(); }
    int GetCurrentPage() const { return current_; }
    std::string GetPageTitle(int index) const;  // UTF-8
    void SetResetWidth(BOOL on) { resetWidth_ = on; }
    BOOL HasNavigation(int index) const;
    CMySwitchBar2& Strip() { return strip_; }
    void SetStripShown(BOOL shown) { stripShown_ = shown; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    int OnCreate(plat::CreateParams& cp) override;
    void OnWindowPosChanged(plat::WindowPos& pos) override;
    BOOL OnNavigationCommand(UINT id) override;
    BOOL IsNavigationEnabled(UINT id) const override;

private:
    void LayoutPages(int cx, int cy);
    const ControlBarPage* PageAt(int index) const;

    CMySwitchBar2 strip_;
    int current_ = 0;
    std::list<ControlBarPage> pages_;
    WORD navigation_[kNavigationSlots] = {};
    BOOL resetWidth_ = FALSE;
};
