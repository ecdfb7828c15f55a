#include "app/main_frame.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/config/column_files.h"
#include "app/config/user_options_file.h"
#include "app/frame/child_frame.h"
#include "app/open_views.h"
#include "app/startup/exit_confirm_dlg.h"
#include "app/startup/overlay_settings.h"
#include "app/startup/tips_dlg.h"
#include "app/startup/session_resets.h"
#include "blocks/recent_stocks.h"
#include "comm/comm_globals.h"
#include "comm/request_ids.h"
#include "comm/wire.h"
#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "kline/drawing/draw_line_store.h"
#include "platform/resources.h"
#include "platform/sysmetrics.h"
#include "units/views/unit_view.h"

int g_CalcCancelled = 0;
int g_QuietClose = 0;
int g_ExitOnError = 0;
HWND g_hStartupChild = nullptr;
int g_MenuDrawStyle = 1;

const char* const kMainMenuText =
    "popup \"系统(&S)\" {\n"
    "    item \"退出(&X)\" 57665\n"
    "}\n"
    "popup \"功能(&F)\" {\n"
    "    item \"行情报价\" 33700 grayed\n"
    "    item \"技术分析\" 33701 grayed\n"
    "}\n"
    "popup \"资讯(&I)\" {\n"
    "    item \"公告信息\" 33702 grayed\n"
    "}\n"
    "popup \"帮助(&H)\" {\n"
    "    item \"关于本系统(&A)...\" 57664\n"
    "}\n";

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

bool CMainFrame::Create(const std::string& title, bool customMenu) {
    // Menu 128 of the program's resources; the built-in text when it is not registered.
    const std::string menuText = plat::LoadTextResource(plat::kProgramModule, plat::ResId(128), plat::RT_MENU);
    if (!customMenu && !menu_.LoadFromText(menuText.empty() ? std::string(kMainMenuText) : menuText)) return false;
    // The first size before the start-up places the frame.
    const plat::Rect wa = plat::WorkArea();
    const plat::Rect place{wa.left, wa.top, wa.left + 795, wa.top + 526};
    if (!CreateFrame(title, WS_OVERLAPPEDWINDOW, place)) return false;
    if (!customMenu) {
        SetMenu(&menu_);
        SetDefaultMenu(&menu_);
    }
    OnCommandId(kCmdAppExit, [this] { PostMessage(WM_CLOSE); });
    OnCommandId(kCmdTipOfTheDay, [this] {
        TipsDlg tips(this);
        tips.DoModal();
    });
    // Toolbar 128 with the 16-pixel images of bitmap 128; a missing bitmap leaves the
    // buttons without images, never stops the frame.
    if (!toolbar_.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT, WS_CHILD | WS_VISIBLE | CBRS_TOP, IDW_TOOLBAR) ||
        !toolbar_.LoadToolBar(plat::ResId(128)))
        return false;
    toolbar_.SetImageLists(16, 128, 128);
    toolbar_.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&toolbar_);
    const UINT panes[] = {ID_SEPARATOR};
    if (!status_.Create(this) || !status_.SetIndicators(panes, 1)) return false;
    status_.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH | SBPS_NOBORDERS, 0);
    status_.SetPaneText(0, g_MainHostOnline ? "行情主站已连接" : "脱机浏览");
    RecalcLayout();
    return true;
}

int CMainFrame::OnCreate(plat::CreateParams& cp) {
    if (plat::MdiFrameWnd::OnCreate(cp) == -1) return -1;
    g_pMainFrame = hwnd();
    g_MainFrameReady = 1;
    g_Closing = 0;
    return 0;
}

plat::MdiChildWnd* CMainFrame::OpenDocument(const DocTemplateList& templates, const std::string& docName) {
    const DocTemplate* t = templates.Find(docName);
    if (!t || !t->viewClass) return nullptr;
    plat::MdiChildWnd* child = CreateChild(t->viewClass, docName, t->frameClass);
    if (auto* cf = dynamic_cast<CChildFrame*>(child)) cf->AttachDocument(t->docClass);
    if (child && firstDocName_.empty()) firstDocName_ = docName;
    return child;
}

LRESULT CMainFrame::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == UM_REPLY_ARRIVED) {
        RouteReply(static_cast<int>(wp));
        return 0;
    }
    return plat::MdiFrameWnd::WindowProc(msg, wp, lp);
}

// Kind 1 (and 3 to 5) of the request id: the active view; 2 and 8: every
// analysis view of that kind; the watched quotes of the extended host: every
// analysis view and the active view. Each receiver reads the body as it arrived.
void CMainFrame::RouteReply(int connection) {
    if (g_Closing) return;
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(connection));
    std::uint8_t* body = ReplyBodyArea(connection);
    if (h.unpackedLength > proto::kReplyBodyArea) return;
    const int kind = GetSeqKind(h.seqId);
    const bool watched = connection == 1 && h.tag == kWatchedQuotesTag;
    plat::Window* current = CurrentView();
    std::vector<plat::Window*> to;
    for (int i = 0; i < RegisteredViewCount(); ++i) {
        plat::Window* v = RegisteredViewAt(i);
        auto* uv = dynamic_cast<CUnitView*>(v);
        if (uv && (watched || ((kind == 2 || kind == 8) && uv->requestIdKind == kind))) to.push_back(v);
    }
    if (current && (kind == 1 || kind == 3 || kind == 4 || kind == 5 || watched) &&
        std::find(to.begin(), to.end(), current) == to.end())
        to.push_back(current);
    if (to.empty()) return;
    const std::vector<std::uint8_t> arrived(body, body + h.unpackedLength);
    for (plat::Window* v : to) {
        std::memcpy(body, arrived.data(), arrived.size());
        ++routed_;
        v->SendMessage(UM_REPLY_ARRIVED, static_cast<WPARAM>(connection), 0);
    }
}

void CMainFrame::OnClose() {
    if (g_CalcCancelled) {
        g_ExitOnError = 0;
        return;
    }
    if (!g_QuietClose && !g_ExitOnError && g_HasPopTip) {
        ExitConfirmDlg dlg(this);
        dlg.DoModal();
        if (dlg.choice == ExitConfirmDlg::kCancel) return;
        g_RestartOnExit = dlg.choice == ExitConfirmDlg::kRelogin ? 1 : 0;
    }
    g_pMainFrame = nullptr;
    g_MainFrameReady = 0;
    g_Closing = 1;
    EnableWindow(FALSE);
    // The window rectangle: none when maximised, so that the next start maximises.
    if (!IsZoomed() && !IsIconic() && g_EmbedTabSel != 2) {
        const plat::Rect r = GetWindowRect();
        g_SaveMainRect_Left = r.left;
        g_SaveMainRect_Top = r.top;
        g_SaveMainRect_Right = r.right;
        g_SaveMainRect_Bottom = r.bottom;
    } else {
        g_SaveMainRect_Left = g_SaveMainRect_Top = g_SaveMainRect_Right = g_SaveMainRect_Bottom = 0;
    }
    g_OpenViews.Clear();
    SaveOnClose();
    DestroyWindow();
}

void CMainFrame::SaveOnClose() {
    SaveUserOptions();
    SaveColumnAndAlertFiles();
    g_RecentStocks.Save(g_HomePath + kRecentStocksFile);
    g_DrawLineStore.PurgeStale();
    g_DrawLineStore.Save();
    SaveOverlaySettings();
}

void CMainFrame::OnDestroy() {
    if (g_pMainFrame.load() == hwnd()) g_pMainFrame = nullptr;
    g_MainFrameReady = 0;
    g_hStartupChild = nullptr;
    plat::MdiFrameWnd::OnDestroy();
}
