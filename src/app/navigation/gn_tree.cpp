#include "app/navigation/gn_tree.h"

#include "controls/color_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "comm/comm_globals.h"
#include "core/builtin_indicators.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "formula/formula_engine.h"
#include "platform/eventloop.h"
#include "platform/notify.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "units/layout/layout_catalog.h"

PLAT_IMPLEMENT_DYNCREATE(CGnTree, CSideTreeWnd)

namespace {

constexpr std::uint32_t Data(unsigned kind, unsigned code) { return (kind << 16) | code; }

const std::vector<GnGroupRow> kGroups = {
    {"大盘分析", 19}, {"报价分析", 26}, {"技术分析", kGnTechnicalSlots}, {"报表分析", 7}, {"即时分析", 8},
    {"基本资料", 0},  {"资讯系统", 0},  {"交易委托", 0},                 {"专家系统", 4}, {"选股器", 5},
    {"预警系统", 4},  {"其它功能", 3},  {"系统工具", 5},                 {"", 0},
};

std::vector<const char*> MakeLabels() {
    std::vector<const char*> v = {
        ".101 上证１８０走势", ".102 上证综指走势", ".103 上证Ａ股走势", ".104 上证Ｂ股走势", ".105 上证ＡＤＬ指标",
        ".106 上证多空指标", ".107 深证１００走势", ".108 深证成份走势", ".109 深证综指走势", ".110 深证Ａ股走势",
        ".111 深证Ｂ股走势", ".112 深证ＡＤＬ指标", ".113 深证多空指标", ".114 上证５０走势", ".115 上证基金指数",
        ".116 创业板指数", ".117 中小企业指数", ".118 上证红利指数", ".119 沪深300走势",
        ".201 分类行情(不排名)", ".202 振幅排名", ".203 今日强势股", ".204 今日弱势股", ".205 成交量排名",
        ".206 总金额排名", ".207 量比排名", ".208 涨速排名", ".209 现价排名", ".210 最新大笔排名", ".211 市盈率排名",
        ".212 换手率排名", ".213 净资产排名", ".214 总资产排名", ".215 每股收益排名", ".216 净资产收益率排名",
        ".217 流通市值排名", ".218 流通股本排名", ".219 AB股总市值排名", ".220 总股本排名", ".221 每股公积金排名",
        ".222 活跃度排名", ".223 每笔均量排名", ".224 每笔换手排名", ".225 每股净资产排名", ".226 市净率排名"};
    // The technical group's 50 label slots: generated, so left empty here.
    for (unsigned i = 0; i < kGnTechnicalSlots; ++i) v.push_back("");
    for (const char* s : {".400 热门板块分析", ".401 历史行情(指标排序)", ".402 强弱分析报表", ".403 区间涨跌幅度",
                          ".404 区间换手排名", ".405 区间量变幅度", ".406 区间振荡幅度", ".501 分时走势图",
                          ".502 分时成交明细", ".503 分价表", ".504 逐笔成交明细", ".505 详细买卖盘",
                          ".506 量比/多空指标", ".507 买卖力道/涨跌率", ".508 闪电走势图", ".901 公式管理器",
                          ".902 条件选股测试", ".903 交易系统测试", ".904 探索最佳指标", ".905 条件选股",
                          ".906 定制选股", ".907 智能选股", ".908 插件选股", ".909 综合选股", ".910 市场雷达设置",
                          ".911 市场雷达列表", ".918 条件预警设置", ".919 条件预警列表", ".912 金融计算器",
                          ".913 股票组合计算", ".915 金融记事本", ".930 系统设置", ".931 设置用户板块",
                          ".932 通讯设置", ".933 盘后数据下载", ".934 数据维护工具"})
        v.push_back(s);
    return v;
}

std::vector<std::uint32_t> MakeData() {
    std::vector<std::uint32_t> v;
    for (unsigned c = 101; c <= 119; ++c) v.push_back(Data(2, c));
    for (unsigned c = 201; c <= 226; ++c) v.push_back(Data(1, c));
    for (unsigned i = 0; i < kGnTechnicalSlots; ++i) v.push_back(i < kGnTechnicalItems ? Data(2, 301 + i) : 0);
    for (unsigned c = 400; c <= 406; ++c) v.push_back(Data(5, c));
    for (unsigned c = 501; c <= 508; ++c) v.push_back(Data(2, c));
    v.push_back(Data(0, 1100));  // 基本资料
    v.push_back(Data(0, 1101));  // 资讯系统
    v.push_back(Data(0, 1000));  // 交易委托
    for (unsigned c : {901u, 902u, 903u, 904u, 905u, 906u, 907u, 908u, 909u, 910u, 911u, 918u, 919u, 912u, 913u, 915u,
                       930u, 931u, 932u, 933u, 934u})
        v.push_back(Data(0, c));
    return v;
}

std::vector<HWND>& Live() {
    static std::vector<HWND> v;
    return v;
}

std::function<SkinScrollBar*()>& BarFactory() {
    static std::function<SkinScrollBar*()> f;
    return f;
}

constexpr int kGroupImage = 0, kItemImage = 1;

// A label of settings text: bounded and cut on a GBK character.
std::string Bounded(const std::string& s) { return plat::Utf8CutToGbkBytes(s, 127); }

}  // namespace

const std::vector<GnGroupRow>& GnGroupRows() { return kGroups; }
const std::vector<const char*>& GnItemLabels() {
    static const std::vector<const char*> v = MakeLabels();
    return v;
}
const std::vector<std::uint32_t>& GnItemData() {
    static const std::vector<std::uint32_t> v = MakeData();
    return v;
}

CGnTree::CGnTree() = default;

CGnTree::~CGnTree() {
    deleting_ = true;
    if (IsWindow()) DestroyWindow();
}

std::vector<CGnTree*> CGnTree::LiveTrees() {
    std::vector<CGnTree*> out;
    auto& live = Live();
    live.erase(std::remove_if(live.begin(), live.end(), [](HWND h) { return !plat::IsWindow(h); }), live.end());
    for (HWND h : live)
        if (auto* t = dynamic_cast<CGnTree*>(plat::Window::FromHandle(h))) out.push_back(t);
    return out;
}

void CGnTree::RefillAll() {
    for (CGnTree* t : LiveTrees()) t->FillTree();
}

void CGnTree::SetBarFactory(std::function<SkinScrollBar*()> factory) { BarFactory() = std::move(factory); }

int CGnTree::OnCreate(plat::CreateParams& cp) {
    if (CSideTreeWnd::OnCreate(cp) == -1) return -1;
    tree_ = std::make_unique<CBufferedTreeCtrl>(FALSE);
    if (!tree_->Create(WS_CHILD | WS_VISIBLE | TVS_SHOWSELALWAYS, plat::Rect{}, this, kTreeId)) return -1;
    SkinScrollBar* bar = BarFactory() ? BarFactory()() : new SkinScrollBar();
    if (bar == nullptr) return -1;
    bar_.reset(bar);
    if (!bar_->CreateBar(this, plat::Rect{}, kBarId)) return -1;
    bar_->SetNotify(SkinScrollBar::kVertical, hwnd(), UM_SCROLLBAR_VPOS, 0);
    images_.Create(16, 16, plat::ILC_COLOR8 | plat::ILC_MASK, 5, 0);
    images_.Add(plat::LoadIconResource(plat::kProgramModule, plat::ResId(140)));
    images_.Add(plat::LoadIconResource(plat::kProgramModule, plat::ResId(141)));
    tree_->SetImageList(&images_, TVSIL_NORMAL);
    font_ = std::make_unique<plat::Font>();
    font_->CreateFont(14, 0, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    tree_->SetFont(font_.get(), TRUE);
    tree_->SetItemHeight(tree_->GetItemHeight() + 4);
    // Scheme words 35 and 34, which the active table keeps in slots 1 and 0.
    SetTreeColors(SchemeColor(35), SchemeColor(34));
    Live().push_back(hwnd());
    FillTree();
    return 0;
}

void CGnTree::SetTreeColors(COLORREF background, COLORREF text) {
    ::SetTreeColors(tree_.get(), bar_.get(), background, text);
}

void CGnTree::FillTree() {
    if (!tree_ || !tree_->IsWindow()) return;
    tree_->SetRedraw(FALSE);
    tree_->SelectItem(nullptr);
    tree_->DeleteAllItems();
    const LayoutPageCatalog& pages = GetLayoutPageCatalog();
    if (pages.Count() > pages.SystemCount()) {
        HTREEITEM group = tree_->InsertItem("定制版面", kGroupImage, kGroupImage);
        tree_->SetItemData(group, 0);
        for (int i = pages.SystemCount(); i < pages.Count(); ++i) {
            const LayoutPageInfo* p = pages.Entry(i);
            if (p == nullptr) continue;
            std::string label = p->quickCommand + " " + p->displayName;
            if (!g_UserDef_CudPad.empty() && p->displayName == g_UserDef_CudPad) label += "(初始)";
            HTREEITEM item = tree_->InsertItem(Bounded(label), kItemImage, kItemImage, group);
            const int j = i - pages.SystemCount();
            tree_->SetItemData(item, static_cast<LPARAM>(Data(0, static_cast<unsigned>(2000 + j))));
        }
    }
    const auto& labels = GnItemLabels();
    const auto& data = GnItemData();
    std::size_t label = 0, slot = 0;
    for (const GnGroupRow& row : kGroups) {
        if (row.name[0] == '\0') break;
        if (row.children == 0) {
            HTREEITEM item = tree_->InsertItem(row.name, kItemImage, kItemImage);
            tree_->SetItemData(item, static_cast<LPARAM>(slot < data.size() ? data[slot] : 0));
            ++slot;
            continue;
        }
        HTREEITEM group = tree_->InsertItem(row.name, kGroupImage, kGroupImage);
        tree_->SetItemData(group, 0);
        if (std::strcmp(row.name, "技术分析") == 0) {
            for (unsigned i = 0; i < kGnTechnicalItems; ++i) {
                const std::string name(kBuiltinIndicatorNames[i]);
                std::string text = "未知指标";
                if (const calc::tag_INDEXINFO* info = g_pFormulaCalc ? g_pFormulaCalc->GetIndexInfo(0, name.c_str()) : nullptr) {
                    std::string desc = plat::GbkToUtf8(std::string(info->fullName, strnlen(info->fullName, sizeof info->fullName)));
                    if (desc.empty())
                        desc = plat::GbkToUtf8(std::string(info->acronym, strnlen(info->acronym, sizeof info->acronym)));
                    char buf[160];
                    std::snprintf(buf, sizeof buf, ".3%02u %s", i + 1, Bounded(desc).c_str());
                    text = buf;
                }
                HTREEITEM item = tree_->InsertItem(text, kItemImage, kItemImage, group);
                tree_->SetItemData(item, static_cast<LPARAM>(data[slot + i]));
            }
            // The rest of the group's slots are not used.
            label += row.children;
            slot += row.children;
            continue;
        }
        for (unsigned k = 0; k < row.children && label < labels.size() && slot < data.size(); ++k, ++label, ++slot) {
            HTREEITEM item = tree_->InsertItem(labels[label], kItemImage, kItemImage, group);
            tree_->SetItemData(item, static_cast<LPARAM>(data[slot]));
        }
    }
    tree_->SetRedraw(TRUE);
    tree_->Invalidate(TRUE);
}

void CGnTree::OnSelChanged(HTREEITEM item) {
    if (item == nullptr || tree_->ItemHasChildren(item) || !g_MainFrameReady.load()) return;
    const LPARAM data = tree_->GetItemData(item);
    if (HWND main = g_pMainFrame.load()) plat::SendMessage(main, UM_OPEN_FUNCTION, 0, data);
}

void CGnTree::OnClick() {
    plat::Point p;
    plat::GetCursorPos(p);
    tree_->ScreenToClient(p);
    UINT flags = 0;
    // Cleared after the click, so that the same item chosen again opens again.
    if (tree_->HitTest(p, &flags) && (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)))
        tree_->SelectItem(nullptr);
}

void CGnTree::OnTreePainted() {
    if (!tree_ || !bar_) return;
    const plat::TreeScrollInfo si = tree_->GetScrollInfo(SB_VERT);
    if (si.max != 0) bar_->SetRange(0, si.max - si.page + 1, FALSE);
    else bar_->SetRange(0, 0, FALSE);
    bar_->SetPos(si.pos, TRUE);
}

void CGnTree::ScrollToVisibleItem(int n) {
    if (!tree_) return;
    if (HTREEITEM item = GetTreeItemByVisibleIndex(tree_.get(), n)) tree_->SelectSetFirstVisible(item);
}

LRESULT CGnTree::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case UM_TREE_PAINTED:
        OnTreePainted();
        return 0;
    case UM_SCROLLBAR_VPOS:
        ScrollToVisibleItem(static_cast<int>(wp));
        return 0;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const plat::NmHdr*>(lp);
        if (hdr == nullptr || !tree_ || hdr->hwndFrom != tree_->hwnd()) break;
        if (hdr->code == TVN_SELCHANGED) {
            OnSelChanged(reinterpret_cast<const plat::NmTreeView*>(lp)->itemNew.hItem);
            return 0;
        }
        if (hdr->code == NM_CLICK) {
            OnClick();
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return CSideTreeWnd::WindowProc(msg, wp, lp);
}

void CGnTree::OnSize(UINT type, int cx, int cy) {
    CSideTreeWnd::OnSize(type, cx, cy);
    if (tree_ && tree_->IsWindow()) tree_->MoveWindow(0, 0, std::max(0, cx - kBarWidth), cy, TRUE);
    if (bar_ && bar_->IsWindow()) bar_->MoveWindow(std::max(0, cx - kBarWidth), 0, kBarWidth, cy, TRUE);
}

BOOL CGnTree::OnEraseBkgnd(plat::Dc&) { return TRUE; }

void CGnTree::OnDestroy() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), hwnd()), live.end());
    CSideTreeWnd::OnDestroy();
}

void CGnTree::PostNcDestroy() {
    // The child windows are gone with this one's tree; their objects go now.
    tree_.reset();
    font_.reset();
    bar_.reset();
    // The side bar makes the page by its class and leaves it to itself.
    if (!deleting_) delete this;
}

void InstallFunctionTreeServices() { GetViewServices().refreshLayoutPages = [] { CGnTree::RefillAll(); }; }
