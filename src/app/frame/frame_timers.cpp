/*
 * Turns the frame's timer ticks into host requests, messages to itself and toolbar changes.
 * OnTimer picks the work by timer id; a tick that asks for data first gathers its rows or indexes,
 * then sets g_RequestSeqId and g_RequestTag, and then calls the request code, an order to keep
 * because the reply is recognised by its tag. Long lists are walked in blocks, with the position
 * kept in timers_ from one tick to the next. Ticks that restart the program or repair a host link
 * report it, and OnTimer then stops early.
 */
#include "app/frame/frame_timers.h"

#include <algorithm>
#include <cstring>

#include "app/config/program_switches.h"
#include "app/login/login_state.h"
#include "app/main_frame.h"
#include "app/open_views.h"
#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "comm/comm_settings_dlg.h"
#include "comm/ext_host.h"
#include "comm/host_connection.h"
#include "comm/login_session.h"
#include "comm/main_frame_replies.h"
#include "comm/refresh_jobs.h"
#include "comm/request_ids.h"
#include "comm/stock_list_request.h"
#include "comm/supervision.h"
#include "controls/frame_hooks.h"
#include "controls/caption_bar.h"
#include "controls/status_bar.h"
#include "core/chart_tool_globals.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "modules/trade_bridge.h"
#include "core/ui_utils.h"
#include "core/user_options.h"
#include "app/frame/alert_engine.h"
#include "formula/select_signal_table.h"
#include "libs/info/info_lib.h"
#include "platform/clock.h"
#include "platform/menu.h"
#include "units/layout/com_view2.h"
#include "units/views/com_view.h"

std::int16_t g_InfoMineFlags[kInfoMineSlots] = {};
int g_SelectSignalSwitch = 0;

FrameTimerHooks& GetFrameTimerHooks() {
    static FrameTimerHooks hooks;
    return hooks;
}

namespace {

// The fixed index list of the status bar (wParam 1).
struct FixedIndex {
    int market;
    const char* code;
};
constexpr FixedIndex kFixedIndexes[] = {{0, "399001"}, {0, "399002"}, {0, "399003"},
                                        {1, "999999"}, {1, "999998"}, {1, "999997"}};

constexpr const char* kDayChangeText =
    "客户端状态系统需要重置(注:这是保证系统运行的正常现象).\r\n\r\n点确定按钮后系统将会退出并重新进入!";
constexpr int kEventsPerRequest = 100;
constexpr int kCtrlPopupHotKey = 1002;

// g_NextReqMode is 2 while a request of the second send mode is built.
class SendMode {
public:
    // A scope guard: the object has to live until the last request of its group is built. With
    // second false it leaves g_NextReqMode untouched.
    explicit SendMode(bool second) : second_(second) {
        if (second_) g_NextReqMode = proto::kModeAfterReply;
    }
    // Goes back to the normal mode, not to the value found before, so guards with second true must
    // not be nested.
    ~SendMode() {
        if (second_) g_NextReqMode = proto::kModeNormal;
    }

private:
    bool second_;
};

// True when at least one of the two rolling slots is both open and has its infoType flag set; the
// flags of different slots do not combine.
bool RollShowsZxg() {
    const ChromeSettings& s = GetChromeSettings();
    for (int i = 0; i < 2; ++i)
        if (s.rollOpen[i] && s.infoType[i]) return true;
    return false;
}

}  // namespace

bool QuoteRows::Holds(int market, const char* code) const {
    if (code == nullptr) return false;
    const bool homeRow = market == 0 || market == 1;
    // The row size counts the market byte, so 6 or 9 code bytes are compared. Add cuts codes at
    // the same lengths, so a longer code still finds the row made from it.
    const std::size_t size = homeRow ? 7 : 10;
    const std::vector<std::uint8_t>& v = homeRow ? home : ext;
    for (std::size_t at = 0; at + size <= v.size(); at += size) {
        if (v[at] != static_cast<std::uint8_t>(market)) continue;
        // Holds at most 9 code bytes, which leaves a zero at the end for the comparison.
        char have[10] = {};
        std::memcpy(have, &v[at + 1], size - 1);
        if (std::strncmp(have, code, size - 1) == 0) return true;
    }
    return false;
}

// Appends one fixed-size row: market 0 with "399001" becomes 7 bytes, while a four-character code
// of market 47 becomes the market byte, 4 characters and 5 zeros, 10 bytes. The padding is needed
// because the counts and Holds rely on whole rows. Duplicates are not filtered.
void QuoteRows::Add(int market, const char* code) {
    if (code == nullptr) return;
    const bool homeRow = market == 0 || market == 1;
    const std::size_t codeBytes = homeRow ? 6 : 9;
    std::vector<std::uint8_t>& v = homeRow ? home : ext;
    v.push_back(static_cast<std::uint8_t>(market));
    const std::size_t n = strnlen(code, codeBytes);
    v.insert(v.end(), code, code + n);
    v.insert(v.end(), codeBytes - n, 0);
}

int CollectAlertRows(const std::vector<std::uint16_t>& list, int count, int pos, StockDataManager* store,
                     QuoteRows* rows, bool* reachedEnd) {
    count = std::clamp(count, 0, static_cast<int>(list.size()));
    // A position left over from a longer list starts again at 0. A position equal to count is
    // kept: the walk is then empty and reports the end.
    if (pos < 0 || pos > count) pos = 0;
    // Either block filling up stops the walk, so a mixed list can yield up to 159 rows, 80 of one
    // kind and 79 of the other.
    while (pos < count && store != nullptr && rows->HomeCount() < kAlertBlockRows && rows->ExtCount() < kAlertBlockRows) {
        // The position moves on before the entry is examined, so entries that are passed over
        // cannot hold up the walk.
        const std::uint16_t index = list[static_cast<std::size_t>(pos++)];
        if (index == kAlertNoStock) continue;
        const InstrumentRecord* r = store->GetRecordByIndex(index);
        if (r == nullptr) continue;
        // The index range decides which host is asked, and the market is forced to agree with it:
        // Add sorts rows by market, so a home record must stay at 0 or 1 and an extended one at 2
        // or above.
        if (index < StockDataManager::kExtBase) rows->Add(r->market > 1 ? 0 : r->market, r->code);
        else rows->Add(std::max<int>(r->market, 2), r->code);
    }
    if (reachedEnd) *reachedEnd = pos >= count;
    return pos;
}

int AutoHideDecision(const AutoHideInput& in) {
    const plat::Rect& d = in.dock;
    const int band = in.captionBar ? 34 : 10;
    // The longer side tells a horizontal bar from a vertical one. A square dock bar is neither, so
    // the result for it is 0.
    const bool wide = d.Width() > d.Height();
    const bool topBar = wide && d.top <= band;
    const bool leftBar = !wide && d.Height() > d.Width() && d.left <= 10;
    const bool rightBar = !wide && d.Height() > d.Width() && in.frameWindow.right - d.right <= 10;
    const plat::Point& p = in.cursor;
    if (!in.shown) {
        // Uses the hidden dock bar's own rectangle: with its bottom at 20, a top bar comes back at
        // y = 4 but not at y = 5.
        if ((topBar && p.y <= d.bottom - 16) || (leftBar && p.x <= d.right + 6) || (rightBar && p.x >= d.left - 6))
            return 1;
        return 0;
    }
    // A shown bar goes once the cursor has left it: a top bar with its bottom at 60 stays at y =
    // 60 and hides at y = 61. The side bars allow 4 more pixels.
    if ((topBar && p.y > d.bottom) || (leftBar && p.x > d.right + 4) || (rightBar && p.x < d.left - 4)) return -1;
    return 0;
}

// ---- The frame's side ---------------------------------------------------------------------

bool CMainFrame::IsGNShown() const {
    const auto& f = GetFrameTimerHooks().gnShown;
    return f && f();
}

// Notes the message in selfMessages_, then queues it, so the running tick finishes before the
// handler starts. SendSelf differs in that its handler has run by the time it returns.
void CMainFrame::PostSelf(UINT msg, WPARAM wp, LPARAM lp) {
    selfMessages_.push_back({msg, wp, lp});
    PostMessage(msg, wp, lp);
}

void CMainFrame::SendSelf(UINT msg, WPARAM wp, LPARAM lp) {
    selfMessages_.push_back({msg, wp, lp});
    SendMessage(msg, wp, lp);
}

void CMainFrame::StartFrameTimers() {
    for (const frametimer::Period& p : frametimer::kStarted) SetTimer(p.id, p.ms);
    // A new frame's first alert pass asks for the whole list.
    g_AlertPassCount = 0;
    // No restart needed: the loop above has just set timer 13 to its 3000 ms.
    ResetInfoMineScan(false);
}

void CMainFrame::ResetInfoMineScan(bool restart) {
    std::fill(std::begin(g_InfoMineFlags), std::end(g_InfoMineFlags), std::int16_t{0});
    timers_.mineScanPos = 0;
    timers_.mineScanStep = kInfoMineFirstStep;
    // The scan may have slowed its timer to 20 seconds after a full round; a restart brings back
    // the quick first round.
    if (restart) {
        KillTimer(frametimer::kInfoMines);
        SetTimer(frametimer::kInfoMines, 3000);
    }
}

void CMainFrame::RefreshRollingInfo() {
    if (RollShowsZxg()) {
        if (status_.IsWindow()) status_.PostMessage(UM_ROLLINFO_UPDATE, 1);
    }
    if ((g_WarnSwitch || g_AlertHitCount > 0)) Alerts().BuildStockList();
}

void CMainFrame::RequestStatusQuotes(WPARAM which) {
    if (which != 0 && which != 1) return;
    RequestBuffer* rb = g_pRequestBuffer;
    QuoteRows rows;
    if (which == 0) {
        for (const StatusBarInstrument& s : g_StatusStocks) {
            char code[8] = {};
            std::memcpy(code, s.code, sizeof s.code);
            if (code[0] != 0) rows.Add(s.market, code);
        }
    } else {
        for (const FixedIndex& f : kFixedIndexes) {
            // An index already on the status bar is left out, since wParam 0 asks for it. With
            // 999999 on the bar and none of the others, five rows are sent.
            bool listed = false;
            for (const StatusBarInstrument& s : g_StatusStocks)
                if (s.market == f.market && std::strncmp(s.code, f.code, sizeof s.code) == 0) listed = true;
            if (!listed) rows.Add(f.market, f.code);
        }
    }
    if (rb == nullptr || (rows.HomeCount() == 0 && rows.ExtCount() == 0)) return;
    // One id and one tag serve both hosts' requests. They are taken after the empty check, so a
    // call with nothing to ask uses up no id.
    g_RequestSeqId = NextFrameRequestId();
    g_RequestTag = kTagStatusQuotes;
    if (rows.ExtCount() > 0 && g_ExtHostOnline.load()) rb->ExtReqQuoteList(rows.ext.data(), rows.ExtCount(), 1);
    if (rows.HomeCount() > 0 && g_MainHostOnline) rb->ReqQuoteList(rows.home.data(), rows.HomeCount());
}

void CMainFrame::OnUnitNeedsQuotes(WPARAM flag) {
    if (!IsCurrentViewValid()) return;
    plat::Window* v = g_OpenViews.CurrentView();
    if (auto* com = dynamic_cast<CComView*>(v)) com->RequestWatchedQuotes(flag == 1 ? 1 : 0);
    else if (auto* com2 = dynamic_cast<CComView2*>(v)) com2->RequestWatchedQuotes(0);
}

void CMainFrame::RequestZxgQuotes(bool wide) {
    const std::vector<UserListEntry>& list = ZxgEntries();
    // The smaller of the two counts keeps the index below inside the list even when g_ZxgCount
    // runs ahead of it.
    const int count = std::min<int>(g_ZxgCount, static_cast<int>(list.size()));
    RequestBuffer* rb = g_pRequestBuffer;
    if (count <= 0 || g_Downloading.load() || rb == nullptr) return;
    // With 120 entries the blocks are 0-49, 50-99 and 100-119; the position is then 120 and this
    // line starts over. It also catches a list that has become shorter.
    if (timers_.zxgPos < 0 || timers_.zxgPos >= count) timers_.zxgPos = 0;
    const int end = std::min(count, timers_.zxgPos + kZxgQuoteBlock);
    QuoteRows rows;
    for (int i = timers_.zxgPos; i < end; ++i) rows.Add(list[i].market, list[i].code.c_str());
    // Moves on whether or not the hosts are online, so rows of an unreachable host wait for the
    // next round instead of blocking the rotation.
    timers_.zxgPos = static_cast<std::int16_t>(end);
    g_RequestSeqId = NextFrameRequestId();
    g_RequestTag = kTagWatchedQuotes;
    SendMode mode(wide);
    if (rows.HomeCount() > 0 && g_MainHostOnline) rb->ReqQuoteList(rows.home.data(), rows.HomeCount());
    if (rows.ExtCount() > 0 && g_ExtHostOnline.load()) rb->ExtReqQuoteList(rows.ext.data(), rows.ExtCount(), 1);
}

void CMainFrame::CloseCtrlPopup() {
    // Enter chooses the highlighted item of the open menu.
    plat::Window* to = plat::GetFocus();
    if (to == nullptr) to = this;
    to->PostMessage(WM_KEYDOWN, VK_RETURN, 0);
    to->PostMessage(WM_KEYUP, VK_RETURN, 0);
    UnregisterHotKey(kCtrlPopupHotKey);
    // Cleared here so that the next tick does not send a second Enter.
    timers_.ctrlPopupOpen = false;
}

void CMainFrame::OnTimer(UINT_PTR id) {
    // A negative key state means the key is down. The test runs on ticks of all ids, so the 100 ms
    // queue timer keeps the delay after release short.
    if (timers_.ctrlPopupOpen && plat::GetKeyState(VK_CONTROL) >= 0) CloseCtrlPopup();
    bool ended = false;  // a restart or a reconnect post ends the tick
    switch (id) {
    case frametimer::kNotices: TickNotices(); break;
    case frametimer::kMarketEvents: TickMarketEvents(); break;
    case frametimer::kDayChange: ended = TickDayChange(); break;
    case frametimer::kQueuePump: WakeIdleRequestThreads(); break;
    case frametimer::kLinks: ended = TickLinks(); break;
    case frametimer::kLinkWatch: LinkWatchTick(); break;
    case frametimer::kZxgQuotes: TickZxgQuotes(); break;
    case frametimer::kAlertQuotes: TickAlertQuotes(); break;
    case frametimer::kStaleSummaries: TickStaleStocks(0); break;
    case frametimer::kStaleStats: TickStaleStocks(1); break;
    case frametimer::kInfoMines: TickInfoMines(); break;
    case frametimer::kAutoHide: TickAutoHide(); break;
    case frametimer::kRelogin:
        // The session's pause is over: once, then the re-login.
        KillTimer(frametimer::kRelogin);
        AutoRelogin();
        break;
    case frametimer::kTradeStrategies: TickTradeStrategies(); break;
    default: break;
    }
    // Skips the base class and the menu hover as well, because a close or a reconnect is under
    // way.
    if (ended) return;
    plat::MdiFrameWnd::OnTimer(id);
    // The menu bar's hot item follows the cursor.
    if (timers_.menuHoverTimer != 0 && id == timers_.menuHoverTimer) {
        plat::Point p;
        if (plat::GetCursorPos(p)) SendMessage(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    }
}

void CMainFrame::TickNotices() {
    if (!g_MainHostOnline) return;
    RequestBuffer* rb = g_pRequestBuffer;
    timers_.tick1 = (timers_.tick1 + 1) % 30000;
    // A cycle of six ticks, 30 seconds at the 5-second period. 30000 is a multiple of 6, so the
    // wrap from 29999 (remainder 5) to 0 does not disturb it.
    const int r = timers_.tick1 % 6;
    auto noticeStamps = [&](bool second) {
        if (rb == nullptr) return;
        g_RequestSeqId = NextFrameRequestId();
        g_RequestTag = kTagNoticeStamps;
        SendMode mode(second);
        rb->ReqKeepAlive();
    };
    // In this state the notice stamps are the one request made, at each tick and in the second
    // send mode; view quotes and signals are left out.
    if (IsSlowNetAfterHours()) {
        noticeStamps(true);
        return;
    }
    if (r == 1 && g_SelectSignalSwitch) {
        if (rb == nullptr) return;
        g_RequestSeqId = NextFrameRequestId();
        g_RequestTag = kTagSelectSignals;
        g_SelectSignalTable.RequestSignals(rb);
    } else if (r == 2) {
        SendSelf(UM_REQUEST_VIEW_QUOTES, 1);
    } else if (r == 3) {
        noticeStamps(false);
    } else {
        // Taken for remainders 0, 4 and 5, and also for 1 while the signal switch is off.
        SendSelf(UM_REQUEST_VIEW_QUOTES, 0);
    }
}

void CMainFrame::TickMarketEvents() {
    if (!g_MainHostOnline || g_Downloading.load() || !IsCurrentViewValid()) return;
    if (g_HostNewProtocol2 && !g_RefreshDialogBusy && !timers_.marketRefreshStarted) {
        plat::SystemTime t;
        const int minute = GetAdjustedLocalTime(t);
        StockDataManager* store = g_pStockDataManager;
        // 565 is 9 * 60 + 25, so the refresh waits until 9:25 has passed unless the code tables
        // are stale. The flag set next keeps later ticks from starting it again.
        if ((minute > 565 || g_CodeTablesStale) && store != nullptr) {
            timers_.marketRefreshStarted = true;
            const int n = store->GetStockCount(10);
            // A negative count would turn into a huge size in the cast, hence the lower bound of
            // 0.
            g_RefreshIndexList.resize(static_cast<std::size_t>(std::max(n, 0)));
            for (int i = 0; i < n; ++i) g_RefreshIndexList[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
            g_RefreshIndexCount = n;
            // Sent at once, so the index list and its count have to be complete before this line.
            SendSelf(UM_MARKET_REFRESH_STEP, 4);
        }
    }
    plat::Window* v = g_OpenViews.CurrentView();
    const int cls = ViewClassIndex(v);
    const auto& monitor = GetMainFrameReplyHooks().mainForceMonitor;
    const bool wanted = (monitor && monitor() != nullptr) || (cls == 4 && g_BigOrderUnitsOpen[0] > 0) ||
                        (cls == 5 && g_BigOrderUnitsOpen[1] > 0);
    RequestBuffer* rb = g_pRequestBuffer;
    if (!wanted || rb == nullptr) return;
    timers_.tick2 = (timers_.tick2 + 1) % 30000;
    // The two kinds take turns, so at the 4-second period each is asked every 8 seconds,
    // continuing from its own next event id.
    const int kind = timers_.tick2 % 2;
    g_RequestSeqId = NextFrameRequestId();
    g_RequestTag = kind == 0 ? kTagEventsKind0 : kTagEventsKind1;
    rb->ReqMarketEvents(kind, static_cast<std::uint32_t>(g_BigOrderEvents.nextId[kind]), kEventsPerRequest);
}

bool CMainFrame::TickDayChange() {
    const plat::SystemTime t = plat::Now();
    // The half hour is caught once by comparing with the last minute: from 569 to 570 (9:30) the
    // page reloads, and later ticks in that minute find 570 already recorded.
    const int m = t.wHour * 60 + t.wMinute;
    // The web-service page reloads on the half hour while the information host is up.
    if (INFO_IsConnect() && m % 30 == 0 && timers_.lastMinute % 30 != 0 && SideBar().IsWindow())
        if (const int page = SideBarPage(kSideZx2); page >= 0)
            if (plat::Window* w = SideBar().GetPage(page)) w->PostMessage(UM_TREE_REFRESH, 1, 0);
    // From 1439 (23:59) to 0 counts as a new day. A clock set back from 600 to 595 does not, but
    // 594 would.
    if (DayChanged(m, timers_.lastMinute) && g_MainHostOnline && !g_NoAutoRestart) {
        // Stopped before the message box, whose own message loop would otherwise deliver this
        // timer again and open a second box.
        KillTimer(frametimer::kDayChange);
        g_RestartOnExit = 1;
        ShowMessage(hwnd(), kDayChangeText, MB_OK | MB_ICONEXCLAMATION);
        g_QuietClose = 1;
        CancelPopups();
        PostSelf(WM_CLOSE);
        return true;
    }
    // Also reached when the day changed while the host was offline or restarts are switched off;
    // that change is then not seen again.
    timers_.lastMinute = m;
    return false;
}

bool CMainFrame::TickLinks() {
    timers_.tick5 = (timers_.tick5 + 1) % 30000;
    RequestBuffer* rb = g_pRequestBuffer;
    if (timers_.tick5 % 6 == 0) {
        if (g_MainHostOnline && g_Level2Mode2 && g_pUserSession.load() == nullptr && g_UserSessionFlag.load() == 0)
            PostSelf(WM_COMMAND, kCmdDropHostLink);
        // Cleared on every sixth tick, so the flag has to be set again within the next minute to
        // count as a sign of life.
        g_UserSessionFlag = 0;
    }
    if (timers_.tick5 % 2 == 0 && g_ExtHostOnline.load() && rb != nullptr) {
        g_RequestSeqId = NextFrameRequestId();
        g_RequestTag = kTagNoticeStamps;
        rb->ExtReqStatus();
    }
    if (g_ExtHostOnline.load()) {
        // Counts ticks, not seconds: with a limit of 3 the fourth tick without a reset drops the
        // link. A limit of 0 or less turns this off.
        const int idle = ++g_ExtIdleCount;
        if (g_ExtHostIdleLimit > 0 && idle > g_ExtHostIdleLimit) DropExtHostConnection();
    }
    // Repair takes two ticks: state 1 disconnects and becomes 2, and state 2 posts the reconnect,
    // with lParam 0 for the main host and 1 for the extended one. The main host goes first, and
    // its early return makes the extended host wait.
    if (!g_MainHostOnline) {
        if (g_MainHostState == 2) {
            PostSelf(UM_RECONNECT_HOST, 0, 0);
            return true;
        }
        if (g_MainHostState == 1) {
            if (g_pMainHostConn) g_pMainHostConn->Disconnect();
            g_MainHostState = 2;
            return true;
        }
    }
    if (!g_ExtHostOnline.load()) {
        if (g_ExtHostState == 2) {
            PostSelf(UM_RECONNECT_HOST, 0, 1);
            return true;
        }
        if (g_ExtHostState == 1) {
            if (g_pExtHostConn) g_pExtHostConn->Disconnect();
            g_ExtHostState = 2;
            return true;
        }
    }
    if (g_MainHostOnline && g_AutoConnectInfo && !INFO_IsConnect() && timers_.infoConnectAttempts < 4 &&
        IsWindowVisible()) {
        INFO_Connect(1);
        // Counted whatever the outcome, so at most four tries are made after a reset.
        ++timers_.infoConnectAttempts;
    }
    return false;
}

std::vector<int> CollectWarrants(const StockDataManager* store, int max) {
    std::vector<int> out;
    if (store == nullptr) return out;
    const int n = const_cast<StockDataManager*>(store)->GetStockCount(10);
    for (int i = 0; i < n && static_cast<int>(out.size()) < max; ++i) {
        const InstrumentRecord* r = const_cast<StockDataManager*>(store)->GetStockByIndex(i);
        if (r == nullptr || r->name[0] == 'E') continue;
        const int type = GetStockType(r->market, r->code);
        if (type == 1 || type == 12) out.push_back(i);
    }
    return out;
}

// Not started by the program itself: a trading module owns it.
void CMainFrame::TickTradeStrategies() {
    timers_.tick30 = (timers_.tick30 + 1) % 30000;
    const FrameTimerHooks& hooks = GetFrameTimerHooks();
    RequestBuffer* rb = g_pRequestBuffer;
    const bool strategies = g_pTradeModule != nullptr && g_pTradeModule->present && hooks.tradeStrategiesOn &&
                            hooks.tradeStrategiesOn();
    if (timers_.tick30 % 2 == 0 && g_MainHostOnline && strategies && rb != nullptr) {
        QuoteRows rows;
        // Without a store the list is empty, so the loop body never uses a null pointer.
        for (int i : CollectWarrants(g_pStockDataManager, kTradeWarrantsMax)) {
            const InstrumentRecord* r = g_pStockDataManager->GetStockByIndex(i);
            rows.Add(r->market, r->code);
        }
        if (rows.HomeCount() > 0) {
            g_RequestSeqId = NextFrameRequestId();
            g_RequestTag = kTagWatchedQuotes;
            SendMode mode(true);
            rb->ReqQuoteList(rows.home.data(), rows.HomeCount());
        }
    }
    // Runs on every tick, also when the host is offline or no quotes were asked.
    if (hooks.checkTradeStrategies) hooks.checkTradeStrategies(hwnd());
}

void CMainFrame::TickZxgQuotes() {
    if (IsSlowNetAfterHours()) return;
    // The list is asked for only while something displays it, and in the second send mode.
    if (RollShowsZxg() || IsGNShown()) RequestZxgQuotes(true);
}

void CMainFrame::TickAlertQuotes() {
    if (!g_WarnSwitch && !g_TjWarnSwitch && g_AlertHitCount <= 0) return;
    if (!g_MainHostOnline || g_Downloading.load() || IsSlowNetAfterHours() || g_pConnectDlg.load() != nullptr) return;
    AlertEngine& alerts = Alerts();
    if (g_AlertPassCount == 0) {
        alerts.BuildStockList();
        g_AlertPassCount = 1;
    }
    // The pass count starts at 1: two full passes make it 3.
    if (!IsNearTradingTime(15) && !alerts.quotesAnyTime && g_AlertPassCount >= 3) return;
    RequestBuffer* rb = g_pRequestBuffer;
    if (alerts.Count() <= 0 || rb == nullptr) return;
    QuoteRows rows;
    bool end = false;
    timers_.alertPos = CollectAlertRows(alerts.StockList(), alerts.Count(), timers_.alertPos, g_pStockDataManager,
                                        &rows, &end);
    // With 200 home instruments the ticks stop at 80, 160 and 200, and the third ends the pass. It
    // is counted before the check for empty rows, so a list with nothing to ask also finishes its
    // passes.
    if (end) {
        timers_.alertPos = 0;
        ++g_AlertPassCount;
    }
    if (rows.HomeCount() == 0 && rows.ExtCount() == 0) return;
    g_RequestSeqId = NextFrameRequestId();
    g_RequestTag = kTagAlertQuotes;
    SendMode mode(true);
    if (rows.HomeCount() > 0 && g_MainHostOnline) rb->ReqQuotesByList(rows.home.data(), rows.HomeCount());
    if (rows.ExtCount() > 0 && g_ExtHostOnline.load()) rb->ExtReqQuoteList(rows.ext.data(), rows.ExtCount(), 1);
}

void CMainFrame::TickStaleStocks(int kind) {
    if (!g_MainHostOnline || !IsCurrentViewValid()) return;
    if (kind == 1 && !g_HostNewProtocol) return;
    plat::Window* v = g_OpenViews.CurrentView();
    std::uint16_t stale[kStaleStocksMax] = {};
    int n = 0;
    if (auto* com = dynamic_cast<CComView*>(v)) n = com->CollectStaleStocks(stale, kStaleStocksMax, kind);
    else if (auto* com2 = dynamic_cast<CComView2*>(v)) n = com2->CollectStaleStocks(stale, kStaleStocksMax, kind);
    // Both arrays hold kStaleStocksMax entries, so the count is bounded before it is used as an
    // index limit.
    n = std::clamp(n, 0, kStaleStocksMax);
    if (n == 0) return;
    std::int16_t indexes[kStaleStocksMax];
    for (int i = 0; i < n; ++i) indexes[i] = static_cast<std::int16_t>(stale[i]);
    g_RequestSeqId = NextFrameRequestId();
    g_RequestTag = kind == 0 ? kTagOrderSummaries : kTagOrderStats;
    SendMode mode(true);
    RequestStockListData(indexes, n, kind);
}

void CMainFrame::TickInfoMines() {
    if (!INFO_IsConnect()) return;
    StockDataManager* store = g_pStockDataManager;
    // Bounded by the size of g_InfoMineFlags, which is indexed directly below.
    const int total = store ? std::min(store->GetStockCount(10), kInfoMineSlots) : 0;
    const int from = timers_.mineScanPos;
    const int to = std::min(from + kInfoMineMaxAsk, total);
    std::vector<std::uint8_t> keys;
    keys.reserve(kInfoMineMaxAsk * 7);
    for (int i = from; i < to; ++i) {
        const InstrumentRecord* r = store->GetStockByIndex(i);
        // A count already known is not asked again, so later rounds ask only for the gaps.
        if (r == nullptr || g_InfoMineFlags[i] > 0) continue;
        keys.push_back(r->market);
        const std::size_t len = strnlen(r->code, 6);
        keys.insert(keys.end(), r->code, r->code + len);
        keys.insert(keys.end(), 6 - len, 0);
    }
    INFO_AskHqMineCount(keys.data(), static_cast<int>(keys.size() / 7));
    // With 200 instruments the first round asks 0-79, 80-159 and 160-199. Later rounds move by 20
    // while still looking at 80, so their windows overlap. A store that has shrunk below the
    // position ends up here too and starts over.
    if (to >= total) {
        timers_.mineScanPos = 0;
        timers_.mineScanStep = kInfoMineStep;
        SetTimer(frametimer::kInfoMines, frametimer::kInfoMinesSlowMs);
    } else {
        timers_.mineScanPos = static_cast<std::uint16_t>(from + timers_.mineScanStep);
    }
}

void CMainFrame::TickAutoHide() {
    if (!g_AutoHideToolBar || !toolbar_.IsWindow()) return;
    // A floating toolbar lives in its own small frame, which may report no dock bar here.
    plat::DockBar* dock = toolbar_.GetDockBar();
    const bool floating = toolbar_.IsFloating();
    if (dock == nullptr && !floating) return;
    const bool shown = toolbar_.IsVisible();
    // The first tick only takes note of the state, so a toolbar that was floating from the start
    // is not treated as just undocked.
    if (!timers_.autoHideSeen) {
        timers_.autoHideSeen = true;
        timers_.autoHideFloating = floating;
    }
    const bool becameFloating = floating && !timers_.autoHideFloating;
    timers_.autoHideFloating = floating;
    // Undocking a bar that was hidden would leave it invisible, because the cursor rule below no
    // longer applies to a floating one.
    if (becameFloating && !shown) ShowControlBar(&toolbar_, true, false);
    if (floating) return;
    AutoHideInput in;
    plat::Point cursor;
    if (!plat::GetCursorPos(cursor)) return;
    ScreenToClient(cursor);
    in.cursor = cursor;
    // The dock bar exists here: it can be null only for a floating toolbar, which has already
    // returned.
    in.dock = dock->GetWindowRect();
    ScreenToClient(in.dock);
    in.frameWindow = GetWindowRect();
    ScreenToClient(in.frameWindow);
    in.shown = shown;
    in.captionBar = caption_.Bar() != nullptr && caption_.Bar()->IsWindow();
    // Our menu bar is a row at the top of the client area (on the original
    // platform it lies outside it): the bands are measured from below it.
    if (plat::Window* menu = GetMenuBar(); menu != nullptr && menu->IsWindowVisible()) {
        plat::Rect m = menu->GetWindowRect();
        ScreenToClient(m);
        // Moving all values by the same amount keeps the distance from cursor to bar and changes
        // only the test against the top band: with a menu bottom of 24, a dock top of 30 becomes 6
        // and lies within 10.
        const int dy = std::max(0, m.bottom);
        in.cursor.y -= dy;
        in.dock.top -= dy;
        in.dock.bottom -= dy;
        in.frameWindow.top -= dy;
        in.frameWindow.bottom -= dy;
        cursor.y -= dy;
    }
    const plat::Rect& f = in.frameWindow;
    // A cursor outside the frame changes nothing, so moving to another window leaves the toolbar
    // as it was.
    if (cursor.x < f.left || cursor.x >= f.right || cursor.y < f.top || cursor.y >= f.bottom) return;
    const int decision = AutoHideDecision(in);
    if (decision > 0) ShowControlBar(&toolbar_, true, false);
    else if (decision < 0) ShowControlBar(&toolbar_, false, false);
}
