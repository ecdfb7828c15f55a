// What reaches the main frame before its message map: the registered messages
// of the information library and the trading client, WM_COPYDATA of other
// programs, the clipboard chain, the hot keys and the keys the frame takes
// before any view.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "app/frame/frame_events.h"
#include "app/frame/frame_programs.h"
#include "app/frame/side_bar.h"
#include "app/login/login_config.h"
#include "app/login/login_state.h"
#include "app/main_frame.h"
#include "app/navigation/keyboard_spirit.h"
#include "app/navigation/view_switch.h"
#include "app/open_views.h"
#include "app/startup/instance_guard.h"
#include "blocks/batch_block_dlg.h"
#include "comm/comm_globals.h"
#include "comm/main_frame_replies.h"
#include "comm/refresh_jobs.h"
#include "comm/reply_decoders.h"
#include "controls/frame_hooks.h"
#include "controls/status_bar.h"
#include "core/code_finder.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/dates.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/mine_titles.h"
#include "core/records.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "info/internal_url.h"
#include "info/roll_info_dlg.h"
#include "libs/info/info_lib.h"
#include "modules/run_modules.h"
#include "modules/te_modules.h"
#include "modules/trade_client_quote.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/ctl_basic.h"
#include "platform/eventloop.h"
#include "platform/frame.h"
#include "platform/menu.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "units/layout/com_view2.h"
#include "units/views/com_view.h"

char g_RollTitles[kRollSlots][kRollSlotBytes] = {};
int g_RollTitleCounts[kRollSlots] = {};
char g_TopTitles[kTopSlots][kTopSlotBytes] = {};
int g_TopTitleCounts[kTopSlots] = {};

namespace {

constexpr UINT kDialogBarRedraw = 0x4C8;
constexpr UINT kToolbarMessage = 0x1A60;
constexpr WPARAM kLayoutViewToolbar = 12;  // the custom-layout view's toolbar kind
constexpr UINT kSysScreenSave = 0xF140;
constexpr int kMaxHiddenWindows = 1000;
constexpr int kZxgCategory = 16;                        // the 自选股 grid category
constexpr const char* kMyZxgLayoutLink = "syspadcode_MYZXG";  // the system layout page of 自选股

// Entries of the Ctrl+Tab menu: its commands run 6101..6120, which the frame's
// command for them turns back into registry positions.
constexpr UINT kSwitcherEntries = 20;

// The program that sent the message being handled (the channel waits meanwhile).
std::mutex g_senderLock;
plat::RemoteWindow g_sender;

void SetSender(const plat::RemoteWindow& w) {
    std::lock_guard<std::mutex> g(g_senderLock);
    g_sender = w;
}

plat::RemoteWindow Sender() {
    std::lock_guard<std::mutex> g(g_senderLock);
    return g_sender;
}

plat::Window* ActiveComView() {
    if (!IsCurrentViewValid()) return nullptr;
    plat::Window* v = g_OpenViews.CurrentView();
    const int cls = ViewClassIndex(v);
    return cls == 4 || cls == 5 ? v : nullptr;
}

// Plug-in notifications the UI thread receives, and the code their entry takes.
constexpr UINT kMakeWebPage = 0xFF2;
constexpr UINT kArbitrageNotice = 0xFE2;
constexpr UINT kPluginNoticeCode = 3033;

void NotifyPlugin(TEModuleEntry* e, WPARAM wp, LPARAM lp) {
    if (e != nullptr && e->TE_ProcMsg)
        e->TE_ProcMsg(kPluginNoticeCode, static_cast<UINT>(wp), static_cast<int>(lp), 0);
}

void NotifyPlugin(const char* name, WPARAM wp, LPARAM lp) { NotifyPlugin(g_TEModuleRegistry.FindModule(name), wp, lp); }

// Every menu plug-in (kinds 1 and 2), in registry order.
void NotifyMenuPlugins(WPARAM wp, LPARAM lp) {
    for (int i = 0; i < g_TEModuleRegistry.Count(); ++i)
        if (TEModuleEntry* e = g_TEModuleRegistry.At(i); e && (e->kind == 1 || e->kind == 2)) NotifyPlugin(e, wp, lp);
}

// The charts' background (word 0 of the scheme, after the four information words).
bool ChartBackgroundLight() {
    const COLORREF c = g_ColorTable[4];
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return r * 299 + g * 587 + b * 114 >= 128 * 1000;
}

// Ctrl+1..5 belong to a text input: an edit with the focus or the keyboard
// spirit, besides what sets the flag.
bool TextInputActive() {
    if (g_InputModeActive) return true;
    plat::Window* focus = plat::GetFocus();
    if (dynamic_cast<plat::Edit*>(focus) != nullptr) return true;
    for (plat::Window* w = focus; w != nullptr; w = w->GetParent())
        if (dynamic_cast<KeyboardSpiritDlg*>(w) != nullptr) return true;
    return false;
}

// The composite views' own Esc: the fixed screens' chain, or the custom
// layout's active unit.
bool ViewTakesEscape(plat::Window* view) {
    if (auto* com = dynamic_cast<CComView*>(view)) return com->HandleEscape() != FALSE;
    if (auto* pad = dynamic_cast<CComView2*>(view)) return pad->SendEscapeToActiveUnit() != 0;
    return false;
}

void DefaultGotoStock(const InstrumentRecord* r, int market) {
    if (r == nullptr) return;
    if (auto& fn = GetViewServices().gotoStockEx) {
        fn(r, market, nullptr, 0, 0, nullptr);
        return;
    }
    g_ComStockCode.assign(r->code, strnlen(r->code, sizeof r->code));
    g_ComStockMarket = market;
}

void GotoStock(const InstrumentRecord* r, int market) {
    if (auto& fn = GetFrameEventHooks().gotoStock) fn(r, market);
    else DefaultGotoStock(r, market);
}

}  // namespace

// ---- The channel between programs -----------------------------------------------------------

void CMainFrame::InstallProgramMessages() {
    const HWND self = hwnd();
    ScreenCopyChannel& channel = TheScreenCopyChannel();
    if (channel.IsOpen()) return;
    CopyChannelHandlers h;
    h.windows = [self]() -> std::vector<CopyWindow> {
        std::vector<CopyWindow> out;
        // Read on the UI thread: the title may change meanwhile.
        LRESULT n = 0;
        char title[256] = {};
        if (plat::TrySendMessage(self, WM_GETTEXT, sizeof title, reinterpret_cast<LPARAM>(title), &n))
            out.push_back(CopyWindow{0, title});
        return out;
    };
    h.raise = [self](std::uint64_t) { plat::PostMessage(self, WM_SYSCOMMAND, SC_RESTORE, 0); };
    h.other = [self](const plat::IpcMessage& m) -> LRESULT {
        LRESULT r = 0;
        SetSender(m.sender);
        if (m.kind == plat::IpcKind::Registered) {
            const UINT id = plat::RegisterWindowMessage(m.name);
            if (id != 0) plat::TrySendMessage(self, id, m.wParam, m.lParam, &r);
        } else {
            // Freed only once the handler is over; a send released early leaves it.
            auto* bytes = new std::string(m.data);
            auto* cds = new COPYDATASTRUCT{static_cast<std::uintptr_t>(m.dwData), static_cast<DWORD>(bytes->size()),
                                           bytes->data()};
            if (plat::TrySendMessage(self, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(cds), &r)) {
                delete cds;
                delete bytes;
            }
        }
        SetSender({});
        return r;
    };
    if (!channel.Open(g_AppPath, std::move(h))) DataLog("messages between programs: the channel did not open");
}

// A stored quote of the instrument linked to the trading client goes to the
// client's window as it arrives.
void OfferTradeLinkQuote(int market, const char* code, const QuoteRecord& quote) {
    TradeLinkState& link = g_TradeLinkState;
    if (code == nullptr || link.code[0] == 0 || market != link.market) return;
    if (std::strncmp(code, link.code, 6) != 0) return;
    if (link.replyTo.IsValid() && g_pStockDataManager != nullptr)
        if (const InstrumentRecord* r = g_pStockDataManager->GetStockByCode(link.code, market))
            SendQuoteToTradeClient(link.replyTo, *r, quote);
    link.pending = 0;
}

void CMainFrame::ReleaseHostEvents() {
    DecoderHooks().tradeLinkQuote = nullptr;
    TheScreenCopyChannel().Close();
    INFO_SetNotifyWindow(nullptr);
    if (clipboardWatch_) SetClipboardWatch(false);
    GetViewServices().isViewSwitcherShown = [] { return g_ViewSwitcherShown != 0; };
}

// ---- The window procedure's part ---------------------------------------------------------

bool CMainFrame::HandleEventMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    *result = 0;
    if (HandleStartMessage(msg)) return true;
    switch (msg) {
    case UM_HOST_SOCKET_EVENT:
        OnHostSocketEvent(static_cast<int>(wp), static_cast<int>(lp));
        return true;
    case UM_HOST_DISCONNECTED:
        OnHostDisconnected();
        return true;
    case UM_RECONNECT_HOST:
        OnReconnectHost(static_cast<int>(lp));
        return true;
    case UM_SESSION_TIMER:
        SetTimer(kFrameTimerSession, kSessionTimerMs);
        return true;
    case WM_EXITMENULOOP:
        if (auto& fn = GetFrameEventHooks().menuLoopEnded) fn();
        return false;
    case UM_TREE_REFRESH:
        if (wp >= 2 && wp <= 4) {
            g_InfoLoginState = wp == 2 ? 1 : wp == 3 ? 0 : 2;
            return true;
        }
        if (wp == 0) {
            g_InfoConnectTime = HostConnectTime{GetTodayDate(), GetNowHHMMSS()};
            g_InfoLoginState = INFO_IsConnect() ? 1 : 0;
        }
        if (wp == 0 || wp == 1)
            for (plat::Window* tree : InfoTrees()) tree->PostMessage(UM_TREE_REFRESH, wp, lp);
        return false;
    case UM_BLOCKS_CHANGED:
        if (g_BlockChanged[0]) {
            g_BlockChanged[0] = 0;
            for (int i = 0; i < g_OpenViews.GetCount(); ++i)
                if (plat::Window* v = g_OpenViews.GetAt(i)) v->PostMessage(msg, wp, lp);
        }
        return false;
    case WM_COPYDATA: {
        const LRESULT r = OnCopyData(wp, lp);
        if (r == 0) return false;
        *result = r;
        return true;
    }
    case WM_CHANGECBCHAIN:
        if (reinterpret_cast<HWND>(wp) == nextViewer_) nextViewer_ = reinterpret_cast<HWND>(lp);
        else if (nextViewer_) plat::SendMessage(nextViewer_, msg, wp, lp);
        return true;
    case WM_DRAWCLIPBOARD:
        OnDrawClipboard();
        return true;
    case kToolbarMessage:
        if (wp == 5) RebuildToolbarForView();
        else
            for (int i = 0; i < g_OpenViews.GetCount(); ++i)
                if (plat::Window* v = g_OpenViews.GetAt(i); v && ViewClassIndex(v) == 4) v->SendMessage(msg, wp, lp);
        return false;
    default:
        break;
    }
    if (msg < 0xC000) return false;
    if (msg == closeClientPlain_ || msg == closeClientFolder_) {
        if (g_MainFrameReady) {
            g_QuietClose = 1;
            CancelPopups();
            PostMessage(WM_CLOSE);
        }
        return false;
    }
    if (msg == g_msgStock || msg == g_msgQueryTradeStock) {
        if (GetChromeSettings().whichScreen < 2) ShowTradeStock(wp, lp);
        return false;
    }
    if (msg == g_msgRefreshAllHQ) {
        RefreshMarketQuotes(10, 0);
        return false;
    }
    if (msg == g_msgFirstStepFail) {
        g_InfoLoginState = 0;
        return true;
    }
    if (msg == g_msgInfoDisconnect) {
        OnInfoDisconnect();
        return true;
    }
    if (msg == g_msgCleanCacheMineTitle) {
        FreeInfoMineCaches();
        return false;
    }
    if (msg == g_msgRollInfoTitleOK) {
        if (wp < kRollSlots) {
            const int slot = static_cast<int>(wp);
            int count = 0;
            const int fresh = INFO_GetRollTitle(slot, g_RollTitles[slot], kRollSlotBytes, &count);
            g_RollTitleCounts[slot] = count;
            if (fresh && !g_NoStatusRoll) {
                if (auto& fn = GetFrameEventHooks().openRollInfoBar) fn();
                else PostMessage(WM_COMMAND, kCmdRollInfoBar);
            }
            if (status_.IsWindow()) status_.PostMessage(UM_ROLLINFO_UPDATE, 0, 0);
            if (g_pRollInfoDlg && g_pRollInfoDlg->IsWindow()) g_pRollInfoDlg->PostMessage(UM_ROLLINFO_UPDATE, 0, 0);
        }
        return false;
    }
    if (msg == g_msgTopInfoTitleOK) {
        if (wp < kTopSlots) {
            const int slot = static_cast<int>(wp);
            int count = 0;
            INFO_GetTopTitle(slot, g_TopTitles[slot], kTopSlotBytes, &count);
            g_TopTitleCounts[slot] = count;
        }
        return false;
    }
    if (msg == g_msgHqMineInfo) {
        if (g_pStockDataManager == nullptr) return false;
        std::vector<std::uint8_t> records(static_cast<std::size_t>(kInfoMineMarked) * kMineRecordSize);
        const int n = INFO_GetHqMineCount(records.data(), kInfoMineMarked);
        for (int i = 0; i < n; ++i) {
            const std::uint8_t* rec = records.data() + static_cast<std::size_t>(i) * kMineRecordSize;
            char code[7] = {};
            std::memcpy(code, rec + 1, 6);
            const int index = g_pStockDataManager->GetIndexByCode(code, rec[0]);
            if (index >= 0 && index < kInfoMineMarked) g_InfoMineFlags[index] = static_cast<std::int16_t>(rec[7]);
        }
        return false;
    }
    if (msg == g_msgSendCjzx) {
        const int page = SideBarPage(kSideZx);
        plat::Window* tree = page >= 0 && SideBar().IsWindow() ? SideBar().GetPage(page) : nullptr;
        if (tree == nullptr) return false;
        tree->PostMessage(UM_TREE_RELOAD);
        return true;
    }
    if (msg == g_msgSendMine || msg == g_msgReReadGGBW || msg == g_msgGGCjzxTitleOK) {
        if (plat::Window* v = ActiveComView()) v->SendMessage(msg, wp, lp);
        return false;
    }
    return false;
}

// The side bar's information pages (资讯, 服务, 网站服务), those it has.
std::vector<plat::Window*> CMainFrame::InfoTrees() {
    std::vector<plat::Window*> out;
    if (!SideBar().IsWindow()) return out;
    for (int kind : {kSideZx, kSideWeb, kSideZx2})
        if (const int page = SideBarPage(kind); page >= 0)
            if (plat::Window* w = SideBar().GetPage(page)) out.push_back(w);
    return out;
}

// The toolbar of the active view's kind: a composite view names its screen's
// kind itself, a custom-layout view has its own, every other view the plain one.
void CMainFrame::RebuildToolbarForView() {
    plat::Window* v = IsCurrentViewValid() ? g_OpenViews.CurrentView() : nullptr;
    if (auto* com = dynamic_cast<CComView*>(v)) {
        com->NotifyToolbar();
        return;
    }
    SendMessage(UM_UPDATE_TOOLBAR, ViewClassIndex(v) == 5 ? kLayoutViewToolbar : 0);
}

// ---- Instruments named by other programs --------------------------------------------------

void CMainFrame::ShowTradeStock(WPARAM code, LPARAM replyWindow) {
    g_TradeLinkState = TradeLinkState{};
    g_TradeLinkState.replyWindow = replyWindow;
    g_TradeLinkState.replyTo = Sender();
    g_TradeLinkState.pending = 1;
    const TradeStockCode t = DecodeTradeStockCode(static_cast<long>(code));
    if (g_pStockDataManager == nullptr || t.code.empty()) return;
    InstrumentRecord* r = g_pStockDataManager->GetStockByCode(t.code.c_str(), t.marketHint);
    if (r == nullptr) return;
    if (g_MainHostOnline) {
        g_TradeLinkState.market = r->market;
        std::memcpy(g_TradeLinkState.code, r->code, strnlen(r->code, 6));
        g_TradeLinkState.pending = 0;  // the quote goes out when it arrives
    }
    GotoStock(r, r->market);
    if (g_TradeLinkState.pending) {
        QuoteRecord q{};
        g_pStockDataManager->GetCurrentQuote(r, &q);
        SendQuoteToTradeClient(g_TradeLinkState.replyTo, *r, q);
    }
}

LRESULT CMainFrame::OnCopyData(WPARAM, LPARAM lp) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    if (cds == nullptr) return 0;
    const std::string_view data(static_cast<const char*>(cds->lpData), cds->lpData ? cds->cbData : 0);
    std::string code;
    bool changeCode = false;
    ParseChangeCode(data, &code, &changeCode);
    if (changeCode) {
        if (!code.empty() && g_pStockDataManager != nullptr)
            if (InstrumentRecord* r = g_pStockDataManager->FindStockByCode(code.c_str())) GotoStock(r, r->market);
        return 1;
    }
    if (g_EXTERNINFO && cds->dwData == 7) {
        const auto& fn = GetFrameEventHooks().companionWindow;
        const plat::RemoteWindow to = fn ? fn() : plat::RemoteWindow{};
        if (to.IsValid() && plat::IpcSendTo(to, plat::MakeCopyData(7, data))) return 1;
    }
    return 0;
}

void CMainFrame::OnInfoDisconnect() {
    if (!g_MainHostOnline || !IsWindowVisible() || g_InfoReconnects >= kMaxInfoReconnects) return;
    std::srand(static_cast<unsigned>(plat::GetTickCount64()));
    plat::Sleep(static_cast<DWORD>(500 * (1 + std::rand() % 6)));
    g_InfoLoginState = 0;
    ++g_InfoReconnects;
    INFO_Connect(1);
}

// ---- The clipboard --------------------------------------------------------------------------

void CMainFrame::SetClipboardWatch(bool on) {
    if (on == clipboardWatch_) return;
    clipboardWatch_ = on;
    if (on) nextViewer_ = plat::SetClipboardViewer(this);
    else plat::ChangeClipboardChain(this, nextViewer_), nextViewer_ = nullptr;
}

void CMainFrame::OnDrawClipboard() {
    if (!clipboardWatch_ || inDrawClipboard_) {
        if (nextViewer_) plat::SendMessage(nextViewer_, WM_DRAWCLIPBOARD, 0, 0);
        return;
    }
    CodeTextFinder* finder = g_pStockDataManager ? GetCodeTextFinder() : nullptr;
    if (finder == nullptr) {
        if (nextViewer_) plat::SendMessage(nextViewer_, WM_DRAWCLIPBOARD, 0, 0);
        return;
    }
    inDrawClipboard_ = true;
    if (nextViewer_) plat::SendMessage(nextViewer_, WM_DRAWCLIPBOARD, 0, 0);
    if (plat::HasClipboardText()) {
        const std::string text = plat::Utf8ToGbk(plat::GetClipboardText());
        finder->ResetHits();
        if (!text.empty()) {
            const char* p = text.c_str();
            const char* last = text.c_str() + text.size() - 1;
            while (p != nullptr && p <= last) {
                const char* next = finder->ScanText(1, p, last);
                if (next == nullptr || next <= p) break;
                p = next;
            }
        }
        std::vector<int> found;
        for (const CodeFinderHit& h : finder->Hits()) found.push_back(h.index);
        if (!found.empty()) {
            CBatchBlockDlg dlg(this, std::move(found));
            dlg.DoModal();
        }
    }
    inDrawClipboard_ = false;
}

// ---- Hot keys -------------------------------------------------------------------------------

void CMainFrame::OnHotKey(int id, UINT modifiers, UINT vk) {
    switch (id) {
    case 1001:
        ToggleProgramShown();
        return;
    case 1002:
        plat::input::KeyPress(VK_DOWN);
        return;
    case 1003:
        SwitchScreenCopy(this);
        return;
    default:
        plat::MdiFrameWnd::OnHotKey(id, modifiers, vk);
    }
}

void CMainFrame::ToggleProgramShown() {
    if (bossPromptOpen_) return;
    const bool hide = !programHidden_;
    if (hide) {
        if (!g_HotKeyInfo) {
            char text[512];
            std::snprintf(text, sizeof text, kTextBossKeyAsk, g_AppTitle.c_str());
            bossPromptOpen_ = true;
            const int answer = ShowMessage(hwnd(), text, MB_OKCANCEL | MB_ICONQUESTION);
            bossPromptOpen_ = false;
            if (answer != IDOK) return;
        }
        g_ClientState = 0;
        hiddenBefore_.clear();
    } else {
        g_ClientState = 5;
    }
    ShowWindow(hide ? SW_HIDE : SW_SHOW);
    std::vector<plat::Window*> owned;
    plat::EnumWindows([&](plat::Window* w) {
        if (w != this && w->GetOwner() == this) owned.push_back(w);
        return true;
    });
    for (plat::Window* w : owned) {
        const HWND h = w->hwnd();
        if (hide) {
            if (!w->IsWindowVisible()) {
                if (static_cast<int>(hiddenBefore_.size()) < kMaxHiddenWindows) hiddenBefore_.push_back(h);
                continue;
            }
            w->ShowWindow(SW_HIDE);
        } else if (std::find(hiddenBefore_.begin(), hiddenBefore_.end(), h) == hiddenBefore_.end()) {
            w->ShowWindow(SW_SHOW);
        }
    }
    if (!hide) SetActiveWindow();
    programHidden_ = hide;
}

// ---- Keys before the views ----------------------------------------------------------------

bool CMainFrame::PreTranslateMessage(plat::Msg& msg) {
    // Ctrl+P leaves full screen wherever the keyboard is.
    if (modes_.PreTranslate(msg)) return true;
    if (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == kSysScreenSave) return true;
    if (msg.message == WM_KEYDOWN) {
        const UINT vk = static_cast<UINT>(msg.wParam);
        const bool ctrl = (plat::GetKeyState(VK_CONTROL) & 0x8000) != 0;
        if (vk == VK_ESCAPE && HandleEscape()) return true;
        if (vk == VK_TAB && ctrl) {
            if (!switcherShown_) RunViewSwitcher();
            return true;
        }
        if (ctrl && vk >= '1' && vk <= '5' && !TextInputActive()) {
            static constexpr UINT kCommands[5] = {245, 246, 59392, 59393, kCmdRollInfoBar};
            PostMessage(WM_COMMAND, kCommands[vk - '1']);
            return true;
        }
        if (((vk >= VK_F1 && vk <= VK_F6) || vk == VK_F9) && HandleFunctionKey(vk)) return true;
    }
    if (msg.message == 0xFF3 && msg.hwnd == hwnd()) {
        DataLog("UM_GN_BKDATAOK_MSG");
        return true;
    }
    if (msg.message == 0xFF0 && msg.hwnd == hwnd()) {
        if (msg.wParam == 2) INFO_AfterDataOK(msg.lParam);
        else if (msg.wParam >= 3 && msg.wParam <= 5) NotifyMenuPlugins(msg.wParam, msg.lParam);
        return true;
    }
    if (msg.hwnd == hwnd()) {
        if (msg.message == kMakeWebPage && (msg.wParam == 1 || msg.wParam == 2))
            VYN_MakeWebPage(msg.wParam == 1 ? 3 : 5, 0, ChartBackgroundLight() ? 1 : 0);
        else if (msg.message == kArbitrageNotice)
            NotifyPlugin("Arbitrage", msg.wParam, msg.lParam);
        else if (msg.message == UM_LIST_DATA_ARRIVED)
            NotifyPlugin("VynTA_ZJLX", msg.wParam, msg.lParam), NotifyPlugin("VynTA_FZZQ", msg.wParam, msg.lParam);
    }
    return plat::MdiFrameWnd::PreTranslateMessage(msg);
}

bool CMainFrame::HandleFunctionKey(UINT vk) {
    const bool ctrl = (plat::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool shift = (plat::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const FrameEventHooks& hooks = GetFrameEventHooks();
    auto page = [&](int p) {
        GetFrameEventLog().pagesShown.push_back(p);
        if (hooks.showComPage) {
            hooks.showComPage(p);
        } else if (plat::Window* v = ActiveComView()) {
            v->PostMessage(UM_SHOW_PAGE_OF_STOCK, static_cast<WPARAM>(p), 0);
        }
    };
    auto function = [&](int f) {
        if (hooks.runFunction) hooks.runFunction(f);
        else ExecFunctionNumber(f);
    };
    const bool trading = g_F1F2Trading != 0;
    switch (vk) {
    case VK_F1: trading ? function(1001) : page(502); return true;
    case VK_F2: trading ? function(1003) : page(503); return true;
    case VK_F3:
        if (ctrl) return false;
        trading ? function(1006) : page(102);
        return true;
    case VK_F4:
        if (ctrl) return false;
        trading ? function(1007) : page(108);
        return true;
    case VK_F5:
        ToggleIntradayAnalysis();
        return true;
    case VK_F6:
        if (ctrl || shift) return false;
        if (g_F6OpensLayout == 1) DispatchInternalUrl(this, InternalLink(kMyZxgLayoutLink));
        else SwitchView(1, kZxgCategory);
        return true;
    case VK_F9:
        PostMessage(WM_COMMAND, kCmdTradeF9);
        return true;
    default:
        return false;
    }
}

bool CMainFrame::HandleEscape() {
    FrameEventLog& log = GetFrameEventLog();
    const FrameEventHooks& hooks = GetFrameEventHooks();
    if (ReplyReceiver(12) != nullptr || !IsCurrentViewValid()) return false;
    plat::Window* view = g_OpenViews.CurrentView();
    plat::Window* focus = plat::GetFocus();
    if (focus == nullptr || (focus != view && !view->IsChild(focus))) return false;
    const int cls = ViewClassIndex(view);
    if (cls == 9) {  // CCjzxView keeps the key
        log.escapeSteps.emplace_back("CCjzxView");
        return false;
    }
    if (cls == 5 && hooks.layoutViewHasPrevious && hooks.layoutViewHasPrevious(view)) {
        log.escapeSteps.emplace_back("6657");
        view->SendMessage(6657);
        return true;
    }
    plat::Window* viewFrame = nullptr;
    for (plat::Window* w = view->GetParent(); w != nullptr; w = w->GetParent())
        if (dynamic_cast<plat::MdiChildWnd*>(w) != nullptr) {
            viewFrame = w;
            break;
        }
    if (viewFrame == nullptr || viewFrame->hwnd() == g_hStartupChild) return false;
    if (cls == 4 || cls == 5) {
        log.escapeSteps.emplace_back("HandleEscape");
        if (hooks.viewHandlesEscape ? hooks.viewHandlesEscape(view) : ViewTakesEscape(view)) return true;
    }
    log.escapeSteps.emplace_back("GoBack");
    if (g_OpenViews.GoBack()) return true;
    log.escapeSteps.emplace_back("mainChild");
    if (auto* child = dynamic_cast<plat::MdiChildWnd*>(plat::Window::FromHandle(g_hStartupChild))) MDIActivate(child);
    return true;
}

void CMainFrame::RunViewSwitcher() {
    // The active view first, then the others in registry order: the command of
    // an entry names its view by that order alone.
    std::vector<plat::Window*> views;
    plat::Window* active = g_OpenViews.CurrentView();
    if (active) views.push_back(active);
    for (int i = 0; i < g_OpenViews.GetCount(); ++i)
        if (plat::Window* v = g_OpenViews.GetAt(i); v && v != active) views.push_back(v);
    if (views.empty()) return;
    if (views.size() > kSwitcherEntries) views.resize(kSwitcherEntries);
    plat::Menu menu;
    menu.CreatePopupMenu();
    for (std::size_t i = 0; i < views.size(); ++i) {
        plat::Window* f = views[i]->GetParent();
        while (f && dynamic_cast<plat::MdiChildWnd*>(f) == nullptr) f = f->GetParent();
        const std::string title = f ? f->GetWindowText() : views[i]->GetWindowText();
        menu.AppendMenu(MF_STRING, kCmdSwitcherFirst + static_cast<UINT>(i), title);
    }
    switcherShown_ = true;
    g_ViewSwitcherShown = 1;
    plat::input::KeyPress(VK_DOWN);
    plat::input::KeyPress(VK_DOWN);
    const bool hotKey = RegisterHotKey(1002, MOD_CONTROL, VK_TAB);
    const plat::Rect r = GetWindowRect();
    // The chosen entry comes back as its command (frame_commands.cpp).
    menu.TrackPopupMenu(0, (r.left + r.right) / 2 - 62, (r.top + r.bottom) / 2 - 62, this);
    if (hotKey) UnregisterHotKey(1002);
    switcherShown_ = false;
    g_ViewSwitcherShown = 0;
}
