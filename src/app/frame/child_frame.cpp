#include "app/frame/child_frame.h"

#include <utility>
#include <vector>

#include "app/frame/main_toolbar.h"
#include "app/startup/edition.h"
#include "controls/frame_hooks.h"
#include "core/core_hooks.h"
#include "platform/resources.h"
#include "res/toolbar_art.h"

// The main frame's menu mode (connect.cfg [Version] CustomMenu), read by start-up.
int g_CustomMenu = 0;
int g_FrameBorderStyle = 0;

PLAT_IMPLEMENT_DYNCREATE(CChildFrame, plat::MdiChildWnd)
PLAT_IMPLEMENT_DYNCREATE(CChildFrame_OutBar, CChildFrame)

namespace {

// The images of toolbar 128 for the menus, cut once (menus do not own them).
const plat::ImageList* MenuImages(std::vector<UINT>* commands) {
    static plat::ImageList images;
    static std::vector<UINT> ids;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (!LoadToolbarResource(plat::ResId(kMainToolbarId), &ids) ||
            !LoadStripImageList(plat::ResId(kMainToolbarId), kMainToolbarImage, images))
            ids.clear();
    }
    *commands = ids;
    return ids.empty() ? nullptr : &images;
}

// The items of one web-page list: an entry without address is a separator.
void FillWebPageMenu(plat::Menu& m, const std::vector<ChromeWebPage>& pages, UINT firstId) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].url.empty())
            m.AppendMenu(MF_SEPARATOR);
        else
            m.AppendMenu(MF_STRING, firstId + static_cast<UINT>(i), pages[i].name);
    }
}

// Inserts a popup at a position; past the end it goes last.
plat::Menu* InsertPopupAt(plat::Menu& bar, int pos, std::string_view title) {
    const UINT at = pos >= bar.GetMenuItemCount() ? static_cast<UINT>(-1) : static_cast<UINT>(pos);
    return bar.InsertPopup(at, MF_BYPOSITION, title);
}

}  // namespace

CChildFrame::CChildFrame() = default;
CChildFrame::~CChildFrame() {
    if (IsWindow()) DestroyWindow();
}

bool CChildFrame::CreateChildFrame(plat::MdiFrameWnd* frame, std::string_view, const plat::RuntimeClass* viewClass) {
    // The custom menu mode draws its own menus: the main window shows no menu bar.
    if (g_CustomMenu && frame) frame->SetMenu(nullptr);
    if (!plat::MdiChildWnd::CreateChildFrame(frame, std::string_view(), viewClass)) return false;
    // The client area of the custom menu mode is computed with the frame in place.
    if (g_CustomMenu)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return IsWindow();
}

bool CChildFrame::AttachDocument(const plat::RuntimeClass* docClass) {
    if (!docClass) return false;
    std::unique_ptr<plat::Object> o(docClass->CreateObject());
    auto* doc = dynamic_cast<CComDoc*>(o.get());
    if (!doc || doc->OnNewDocument() != 1) return false;
    o.release();
    doc_.reset(doc);
    return true;
}

int CChildFrame::OnCreate(plat::CreateParams& cp) {
    ModifyStyle(WS_SYSMENU, 0);
    if (plat::MdiChildWnd::OnCreate(cp) == -1) return -1;
    if (!g_CustomMenu) BuildMenuBar();
    return 0;
}

void CChildFrame::BuildMenuBar() {
    const ChromeSettings& s = GetChromeSettings();
    const std::string text = plat::LoadTextResource(plat::kProgramModule, plat::ResId(kChildMenuId), plat::RT_MENU);
    if (text.empty() || !menu_.LoadFromText(text)) {
        menu_.CreateMenu();
    }
    FrameHooks& hooks = GetFrameHooks();
    if (plat::Menu* depth = InsertPopupAt(menu_, kDepthMenuPos, " 深度 "); depth && hooks.buildDepthMenu)
        hooks.buildDepthMenu(depth);
    int pos = kMenusAfterDepthPos;
    if (g_HasDS) {
        if (plat::Menu* ext = InsertPopupAt(menu_, pos, s.extMarketMenuTitle); ext && hooks.buildExtMarketMenu)
            hooks.buildExtMarketMenu(ext);
        ++pos;
    }
    // The second list goes one place after the first's, also when the first has none.
    const UINT ids[2] = {kWebPageCmdFirst, kWebPageCmdSecond};
    for (int l = 0; l < 2; ++l) {
        if (s.webPages[l].empty()) continue;
        if (plat::Menu* popup = InsertPopupAt(menu_, pos + l, s.webTitle[l]))
            FillWebPageMenu(*popup, s.webPages[l], ids[l]);
    }
    std::vector<UINT> commands;
    if (const plat::ImageList* images = MenuImages(&commands)) menu_.SetCommandImages(images, commands);
    SetChildMenu(&menu_);
}

void CChildFrame::OnNcCalcSize(BOOL calcValid, plat::NcCalcSizeParams& params) {
    plat::MdiChildWnd::OnNcCalcSize(calcValid, params);
    if (!g_CustomMenu || !calcValid) return;
    plat::Rect& r = params.rgrc[0];
    r.left -= 2;
    r.right += 2;
    if (g_FrameBorderStyle == 1 || g_FrameBorderStyle == 4) {
        r.top -= 2;
        r.bottom += 2;
    } else if (g_Edition.wideScreen) {
        r.top -= 1;
    }
}

void CChildFrame_OutBar::OnOutBarUrl(int, int, int) {}

LRESULT CChildFrame_OutBar::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // The close of the plain frame, without anything of its own.
    if (msg == WM_CLOSE) return plat::MdiChildWnd::WindowProc(msg, wp, lp);
    return CChildFrame::WindowProc(msg, wp, lp);
}
