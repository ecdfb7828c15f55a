#include "app/frame/side_bar.h"

#include "controls/dock_bar.h"
#include "controls/color_table.h"
#include "platform/dc.h"
#include "platform/resources.h"

PLAT_IMPLEMENT_DYNCREATE(CEmptySideTree, CSideTreeWnd)
PLAT_IMPLEMENT_DYNCREATE(CEmptyAssistPage, plat::Window)

std::vector<SidePageSpec> SideBarPageSpecs(bool customJCB, bool webInfo, bool extEdition) {
    if (customJCB) return {{"网站服务", kSideZx2}, {"市场信息", kSideZx}, {"技术指标", kSideZb}};
    std::vector<SidePageSpec> pages;
    if (webInfo) pages.push_back({"服务", kSideWeb});
    pages.push_back({"功能", kSideGn});
    pages.push_back({"资讯", kSideZx});
    if (!extEdition) pages.push_back({"股票", kSideGp});
    pages.push_back({"指标", kSideZb});
    return pages;
}

SideBarCreateSettings& GetSideBarCreateSettings() {
    static SideBarCreateSettings s;
    return s;
}

std::vector<AssistPageEntry>& AssistPageList() {
    static std::vector<AssistPageEntry> list;
    return list;
}

void AppendObserverAssistPage(const std::string& appPath) {
    for (const AssistPageEntry& e : AssistPageList())
        if (e.name == "观察员资讯") return;
    AssistPageList().push_back({"观察员资讯", 2, appPath + "webs\\obpage.htm"});
}

UINT ToolBarDockSide(int autoHideToolBar, int toolBarPos) {
    if (autoHideToolBar) return IDW_DOCKBAR_TOP;
    switch (toolBarPos) {
    case 1: return IDW_DOCKBAR_RIGHT;
    case 2: return IDW_DOCKBAR_TOP;
    case 3: return IDW_DOCKBAR_BOTTOM;
    default: return IDW_DOCKBAR_LEFT;
    }
}

const std::vector<UINT>& DrawToolBarCommands() {
    // 请选定, the tools 4106..4139, then browse, hide all and edit.
    static const std::vector<UINT> ids = [] {
        std::vector<UINT> v{4105};
        for (UINT id = 4106; id <= 4139; ++id) v.push_back(id);
        v.insert(v.end(), {4149, 4150, 4151});
        return v;
    }();
    return ids;
}

// ---- Empty pages ----

CEmptySideTree::CEmptySideTree() : tree_(TRUE) {}
CEmptySideTree::~CEmptySideTree() = default;

int CEmptySideTree::OnCreate(plat::CreateParams& cp) {
    if (CSideTreeWnd::OnCreate(cp) == -1) return -1;
    if (!tree_.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, plat::Rect{}, this, 1)) return -1;
    SetTreeColors(&tree_, nullptr, SchemeColor(0), SchemeColor(1));
    return 0;
}

void CEmptySideTree::OnSize(UINT, int cx, int cy) {
    if (tree_.IsWindow()) tree_.MoveWindow(0, 0, cx, cy);
}

void CEmptySideTree::PostNcDestroy() { delete this; }

void CEmptyAssistPage::OnPaint() {
    plat::PaintInfo ps;
    plat::Dc* dc = BeginPaint(ps);
    dc->FillSolidRect(GetClientRect(), SchemeColor(0));
    EndPaint(ps);
}

BOOL CEmptyAssistPage::OnEraseBkgnd(plat::Dc&) { return TRUE; }

void CEmptyAssistPage::PostNcDestroy() { delete this; }

// ---- The bars ----

FrameSideBars::FrameSideBars(plat::FrameWnd& frame) : frame_(frame) {}
FrameSideBars::~FrameSideBars() = default;

bool FrameSideBars::CreateDrawToolBar() {
    if (!draw_.CreateEx(&frame_, TBSTYLE_FLAT, WS_CHILD | CBRS_TOP, kDrawToolBarId)) return false;
    const std::vector<UINT>& ids = DrawToolBarCommands();
    if (!draw_.SetButtons(ids.data(), static_cast<int>(ids.size()))) return false;
    plat::ImageList art;
    if (art.Create(plat::ResId(804), 16, 0, RGB(192, 192, 192)))
        draw_.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&art));
    draw_.SetWindowText("画线工具");
    draw_.EnableDocking(0);  // it only floats
    draw_.SetColumns(3);
    frame_.ShowControlBar(&draw_, false, false);
    return true;
}

void FrameSideBars::LoadMenuImages() {
    plat::ImageList list;
    if (list.Create(plat::ResId(240), 13, 0, RGB(0, 255, 0))) images_ = std::move(list);
}

bool FrameSideBars::EnableDockingEx(DWORD style, bool layoutBars) {
    static const UINT kSides[] = {IDW_DOCKBAR_TOP, IDW_DOCKBAR_BOTTOM, IDW_DOCKBAR_LEFT, IDW_DOCKBAR_RIGHT};
    for (UINT id : kSides) {
        if (!(style & plat::DockBar::AlignOf(id)) || frame_.GetDockBar(id)) continue;
        std::unique_ptr<plat::DockBar> bar;
        if (layoutBars) bar = std::make_unique<CLayoutDockBar>();
        else bar = std::make_unique<plat::DockBar>();
        if (!bar->Create(&frame_, id)) return false;
        dockBars_.push_back(std::move(bar));
    }
    return true;
}

bool FrameSideBars::CreateSideBar(const std::vector<SidePageSpec>& pages, int width, bool show, int select,
                                  const PageClassOf& pageClassOf, int (&table)[kBarPageKinds]) {
    for (int& t : table) t = -1;
    side_.SetMenuImageList(MenuImages());
    side_.SetOptions(TRUE, FALSE, FALSE);
    if (!side_.Create(&frame_, kSideBarId, "功能树", width, width, WS_CHILD | WS_VISIBLE | CBRS_TOP)) return false;
    for (const SidePageSpec& p : pages) {
        const plat::RuntimeClass* cls = pageClassOf ? pageClassOf(p.kind) : nullptr;
        if (cls == nullptr) cls = CEmptySideTree::StaticClass();
        if (!side_.AddPage(p.title.c_str(), cls, FALSE)) return false;
        table[p.kind] = side_.GetPageCount() - 1;
    }
    side_.SetBarStyle(side_.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    side_.EnableDocking(CBRS_ALIGN_ANY);
    if (!frame_.DockControlBar(&side_, IDW_DOCKBAR_LEFT)) return false;
    if (!show) frame_.ShowControlBar(&side_, false, false);
    if (select >= 0 && select < side_.GetPageCount()) side_.SetActivePage(select);
    return true;
}

bool FrameSideBars::CreateAssistArea(int height, bool captionRight, bool show, int select,
                                     int (&table)[kBarPageKinds]) {
    for (int& t : table) t = -1;
    assist_.SetMenuImageList(MenuImages());
    assist_.SetOptions(TRUE, TRUE, TRUE);
    assist_.SetCaptionAtRight(captionRight ? TRUE : FALSE);
    if (!assist_.Create(&frame_, kAssistantAreaId, "辅助区", kAssistBarWidth, height, WS_CHILD | WS_VISIBLE | CBRS_TOP))
        return false;
    for (const AssistPageEntry& e : AssistPageList()) {
        if (!assist_.AddPage(e.name.c_str(), CEmptyAssistPage::StaticClass(), e.kind == 4 ? TRUE : FALSE))
            return false;
        if (e.kind >= 0 && e.kind < kBarPageKinds) table[e.kind] = assist_.GetPageCount() - 1;
    }
    assist_.SetBarStyle(assist_.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    assist_.EnableDocking(CBRS_ALIGN_BOTTOM);
    if (!frame_.DockControlBar(&assist_, IDW_DOCKBAR_BOTTOM)) return false;
    if (!show) frame_.ShowControlBar(&assist_, false, false);
    if (select >= 0 && select < assist_.GetPageCount()) assist_.SetActivePage(select);
    assist_.PostShrinkToThird();
    return true;
}

std::vector<plat::ControlBar*> FrameSideBars::Bars() {
    std::vector<plat::ControlBar*> bars;
    for (plat::ControlBar* b : {static_cast<plat::ControlBar*>(&side_), static_cast<plat::ControlBar*>(&assist_),
                                static_cast<plat::ControlBar*>(&draw_)})
        if (b->IsWindow()) bars.push_back(b);
    return bars;
}
