#pragma once
// CComView2: the view of the 定制版面 pages. The units live in the unit table of
// its analysis-view base (the page core is built over that table, so both walk
// the same units); the page core arranges them in its split tree and reads and
// writes the page file. The view adds the page tabs, opening and saving pages,
// the link groups that let a list unit drive the charts of its group, the
// timers, the replies of its grids, the window messages, the input of keyboard
// and mouse and the commands of the unit and layout menus. UI thread only.
//
// The main frame calls RequestWatchedQuotes (its OnUnitNeedsQuotes) and
// CollectStaleStocks (its timers 9 and 10) on the active custom-layout view.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "controls/region_tab_bar.h"
#include "core/grid_list_state.h"
#include "units/layout/layout_view_core.h"
#include "units/views/unit_view.h"

// ---- Messages of the view ----
// wParam a page index of the page list, or kNewBlankPage; lParam 1 reopens the
// page already shown.
inline constexpr UINT UM_LAYOUT_COMMAND = 0x1A01;  // WM_USER + 5633
// Lays the page out again and rebuilds the page tabs (the tab row may come or go).
inline constexpr UINT UM_LAYOUT_RECALC = 0x1A02;   // WM_USER + 5634
inline constexpr UINT UM_GRID_LIST_BY_KIND = 0x8B4;  // 2228, to a free grid
inline constexpr UINT UM_GRID_WIDTHS_RELOAD = 0x85B;  // 2139: like UM_VIEW_RELOAD, the start-up page again
inline constexpr UINT UM_GRID_SHOW_BLOCK = 0x2329;    // 9001, to a free grid
inline constexpr int kNewBlankPage = 10000;

// ---- The page tab bar ----
inline constexpr UINT kPageTabBarId = 9985;
inline constexpr int kPageMenuTabId = 19400;
inline constexpr int kFirstPageTabId = 19401;  // + index in the page list
inline constexpr int kPageTabRowHeight = 20;

// ---- Timers of the view besides those of the base ----
namespace layout_timers {
inline constexpr UINT_PTR kZxgPlay = 8739;
inline constexpr UINT_PTR kReloadCheck = 8740;
}  // namespace layout_timers

// ---- Commands of the layout and unit menus ----
inline constexpr UINT kCmdNewBlankPage = 33653;    // 新建空白版面
inline constexpr UINT kCmdToggleSetting = 33654;   // 开始设置版面 / 退出设置版面
inline constexpr UINT kCmdDeletePage = 33655;      // 删除当前版面
inline constexpr UINT kCmdEditPageInfo = 33664;    // 修改版面信息
inline constexpr UINT kCmdSendPage = 33672;        // 发送当前版面
inline constexpr UINT kCmdLayoutOptions = 33673;   // 版面操作选项 (SingleClick)
inline constexpr UINT kCmdUnitTypeFirst = 33370, kCmdUnitTypeLast = 33629;
inline constexpr UINT kCmdJoinGroupFirst = 33631, kCmdJoinGroupLast = 33650;
inline constexpr UINT kCmdRankByChange = 33663;
inline constexpr UINT kCmdUnitPluginBase = 33480;  // + plug-in unit type (50 ..)
inline constexpr UINT kLayoutMenuResource = 455;
inline constexpr int kUnitMenuPosition = 19;
inline constexpr int kLayoutMenuPosition = 26;
inline constexpr int kUnitMenuColumnRows = 18;

inline constexpr const char* kTextTooManyLayoutPages =
    "超过系统支持的最大定制版面数!\r\n呵,看来您就是传说中的穹岱汐版面控^_^";
inline constexpr const char* kTextNewPageHint =
    "穹岱汐(R)提示:\r\n\r\n新建版面时,请点右键进行操作,\r\n新建完毕后,选择'退出设置版面'";
inline constexpr const char* kTextStartPageUndeletable = "您设置的初始版面不能删除!";
inline constexpr const char* kTextDeletePageAsk = "您确定删除当前版面[%s]吗?";
inline constexpr const char* kTextPageNotSaved = "版面[%s]存盘失败!";

// The two RZ-mode switches of the edition configuration: nothing in this
// system sets them. While either is on, system pages show no tab row and opening
// a page first hides the frame's first control bar.
extern int g_LayoutRzSwitchA;
extern int g_LayoutRzSwitchB;
// Tick count of the last group change (the 200 ms debounce of list clicks).
extern DWORD g_LastGroupChangeTick;
// Watched-quote requests of the custom-layout views (every sixth adds warrants' shares).
extern int g_WatchedQuoteRequests;
// The information host is in use (the frame sets it when it connects the
// information library); the intraday units get its timer only then.
extern int g_InfoHostInUse;
// 锁定随动分析区 (main-frame command 33090): the group's units ignore cursor moves.
extern int g_LockFollowArea;

class CComView2 : public CUnitView, public LayoutViewCore {
    PLAT_DECLARE_DYNCREATE(CComView2)
public:
    CComView2();
    ~CComView2() override;

    using CUnitView::activeUnit;

    // ---- LayoutUnitHost ----
    plat::Window* UnitHostWindow() override { return this; }

    // ---- The instrument and the units ----
    BOOL CheckUnit(int unitNo, int mask) override;
    int GetCurrentStock() override;
    // Makes an instrument current for the active unit's group; 1 when done.
    int SetCurrentStock(std::int16_t stockIndex, int checkBusy);
    // A list unit's selected instrument for its group; (x, y) > 0: a click there.
    void ActivateUnitStock(int unitNo, int checkBusy, int x, int y);
    // The next (down) or previous instrument for a chart's group paging.
    int NextStockInList(int current, bool down);
    int GetGridStockList(std::uint16_t* out, int max);
    int GetGridListState(const GridListState** out);
    int HasFreeGridUnit();
    int HasStockBoundUnit();
    int SendEscapeToActiveUnit();
    void SwitchChartPage();

    // ---- For the main frame's quote refresh ----
    void RequestWatchedQuotes(int extHost);
    // At most max ordinary instruments of the page whose order statistics (stamp
    // 0 the summary, 1 the record) are stale; the count.
    int CollectStaleStocks(std::uint16_t* out, int max, int whichStamp);

    // ---- Pages ----
    // Leaves layout-setting mode and writes the page (cmdNum -1 keeps CmdNum).
    void SaveLayout(int cmdNum);
    const CRegionTabBar& TabBar() const { return tabBar_; }
    int HoveredUnit() const { return hoveredUnit_; }
    int GroupListUnit(int link) const;
    int ReloadOnActivation() const { return reloadOnActivation_; }
    // The view is in front: the active view, and no after-hours download runs.
    bool ViewIsActive() const;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    bool PreTranslateMessage(plat::Msg& msg) override;
    void OnInitialUpdate() override;
    void OnDraw(plat::Dc& dc) override;
    void OnActivateView(bool activate, plat::View* activated, plat::View* deactivated) override;
    int OnCreate(plat::CreateParams& cp) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(char32_t ch, const std::string& utf8, UINT repeat, UINT flags) override;
    void OnMouseMove(UINT flags, plat::Point p) override;
    void OnLButtonDown(UINT flags, plat::Point p) override;
    void OnLButtonUp(UINT flags, plat::Point p) override;
    void OnLButtonDblClk(UINT flags, plat::Point p) override;
    void OnRButtonDown(UINT flags, plat::Point p) override;
    void OnRButtonUp(UINT flags, plat::Point p) override;
    BOOL OnMouseWheel(UINT flags, int delta, plat::Point screen) override;
    BOOL OnSetCursor(plat::Window* w, UINT hitTest, UINT message) override;

    // ---- LayoutViewCore ----
    bool TabRowShown() const override;

private:
    // Pages.
    void OpenPage(int index, int force);
    void OpenPageSteps(int index, int force);
    void MakeBlankPage();
    void UpdateCaptionAndTabs();
    void RebuildTabs();
    void OnTabChanged(const RegionTabChange& change);
    void ShowLayoutMenu(plat::Point screen);
    int StartPageIndex() const;
    void ToggleSettingMode();
    void NewBlankPage();
    void DeletePage();
    void EditPageInfo();
    void ArrangeModuleUnits();
    bool RunSaveDialog(bool editing);
    void AfterPagesChanged();
    // Writes the page file; a failure is shown to the user.
    bool WritePage(int cmdNum);
    // Link groups.
    bool HostsBusy() const;
    void GiveStock(int unitNo, std::int16_t stock);
    int GroupOf(int unitNo) const;
    std::int16_t GroupStockOf(int unitNo) const;
    bool IsListUnit(int unitNo) const;
    bool IsGrid(int unitNo) const;
    LayoutGridOps* GridOps(int unitNo) const;
    int ActiveListGrid() const;
    void OpenOwnScreen(int unitNo);
    bool SomeUnitShowsGroupStock() const;
    // Timers and replies.
    void AutoPageStep();
    void ZxgPlayStep();
    void ReloadCheckStep();
    void OnReply(WPARAM connection);
    void ForEachVisibleOfType(int type, const std::function<void(int, UnitBase*)>& f);
    // Other messages.
    bool HandleViewMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
    void ToFreeGrid(UINT msg, WPARAM wp, LPARAM lp);
    // Input and commands (com_view2_input.cpp).
    void RegisterLayoutCommands();
    bool TranslateLayoutInput(plat::Msg& msg);
    int UnitAtPoint(plat::Point p) const;
    void PageKey(UINT vk);
    void PageKeyUp(UINT vk);
    void SetUnitType(UINT command);
    void JoinGroup(UINT command);
    void ShowUnitMenu(plat::Point screen);
    void ToListUnitOrGridView(UINT command);
    void EditWebAddress();
    void RankingLayout();

    CRegionTabBar tabBar_;
    std::array<std::int16_t, kLayoutGroups + 7> groupListUnit_{};  // by link value
    int hoveredUnit_ = -1;
    int lastSplitterHit_ = 0;
    int reloadOnActivation_ = 0;
    int pendingCmdNum_ = -1;    // the quick command the save dialog confirmed
    std::string renamedFrom_;   // the short name 修改版面信息 replaced
    bool openingPage_ = false;
    bool closing_ = false;      // WM_DESTROY: the child windows are being destroyed
};
