/*
 * Lets the user switch chart marks on and off in a list whose row images stand in for check boxes.
 * The constructor copies the global switches into choice, and OnInitDialog builds the rows from
 * that copy. A click or the select-all button changes choice first and then calls Refresh, which
 * sets the row images again. The globals and the profile are written in OnOK alone, so leaving by
 * Cancel has nothing to undo.
 */
#include "kline/marks/token_show_dlg.h"

#include <utility>

#include "core/globals.h"
#include "core/user_options.h"
#include "platform/ctl_listview.h"
#include "modules/trade_bridge.h"
#include "platform/profile.h"
#include "res/event_mark_art.h"

namespace {

// The position of a text is the index of its switch in g_TokenShow. The three decision signals
// must stay last, because a shorter list is made by cutting the table after eight rows.
constexpr const char* kTexts[TokenShowChoice::kSwitches] = {
    "分析图的信息地雷标识", "分时图的信息地雷标识", "行情表的信息地雷标识", "除权除息标识",
    "投资日记标识",       "证券更名标识",       "分析图中的最高最低值", "分析图中的交易记录标识",
    "1号决策信号",         "2号决策信号",         "3号决策信号"};

plat::DialogTemplate TokenTemplate() {
    plat::DialogTemplate t;
    t.caption = "显隐图形标识";
    t.size = plat::Size{230, 300};
    t.Add(plat::kind::Static, CTokenShowDlg::kStaticId, "显隐的图形标识类型(请勾选)", 0, plat::Rect{10, 8, 220, 26});
    t.Add(plat::kind::ListView, CTokenShowDlg::kListId, "",
          LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER, plat::Rect{10, 28, 220, 250});
    t.Add(plat::kind::Button, CTokenShowDlg::kAllId, "全选", 0, plat::Rect{10, 260, 70, 286});
    t.AddDefButton(IDOK, "确定", plat::Rect{80, 260, 145, 286});
    t.Add(plat::kind::Button, IDCANCEL, "取消", 0, plat::Rect{155, 260, 220, 286});
    return t;
}

}  // namespace

const char* TokenShowChoice::Text(int row) { return row >= 0 && row < kSwitches ? kTexts[row] : ""; }

void TokenShowChoice::Click(int selectedRow) {
    if (selectedRow < 0 || selectedRow >= rows) return;
    on[static_cast<std::size_t>(selectedRow)] = on[static_cast<std::size_t>(selectedRow)] ? 0 : 1;
}

void TokenShowChoice::SelectAll() {
    for (int i = 0; i < rows; ++i) on[static_cast<std::size_t>(i)] = 1;
}

CTokenShowDlg::CTokenShowDlg(plat::Window* parent, bool hasSignalService, std::string userIni)
    : plat::Dialog(TokenTemplate(), parent), userIni_(std::move(userIni)) {
    for (int i = 0; i < TokenShowChoice::kSwitches; ++i) choice.on[static_cast<std::size_t>(i)] = g_TokenShow[i] ? 1 : 0;
    // The copy above still takes all eleven switches, so the unlisted ones keep their values when
    // OnOK writes them back.
    choice.rows = hasSignalService ? TokenShowChoice::kSwitches : 8;
    OnCommandId(kAllId, BN_CLICKED, [this] {
        choice.SelectAll();
        Refresh();
    });
    OnNotifyId(kListId, NM_CLICK, [this](plat::NmHdr&) -> LRESULT {
        if (auto* list = ItemAs<plat::ListView>(kListId)) {
            // With no row selected GetNextItem gives -1, which Click drops in its range check.
            choice.Click(list->GetNextItem(-1, LVNI_SELECTED));
            Refresh();
        }
        return 0;
    });
}

BOOL CTokenShowDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    auto* list = ItemAs<plat::ListView>(kListId);
    if (!list) return TRUE;
    images_ = std::make_unique<plat::ImageList>();
    images_->Create(16, 16, plat::ILC_COLOR32 | plat::ILC_MASK);
    // The unticked icon has to go in first: rows use image 0 for off and 1 for on.
    for (int icon : {kIconUnticked, kIconTicked})
        if (const plat::Icon* i = EventMarkIcon(icon)) images_->Add(*i);
    list->SetImageList(images_.get(), LVSIL_SMALL);
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    list->InsertColumn(0, "", LVCFMT_LEFT, 180);
    for (int i = 0; i < choice.rows; ++i) list->InsertItem(i, TokenShowChoice::Text(i), choice.on[static_cast<std::size_t>(i)] ? 1 : 0);
    return TRUE;
}

void CTokenShowDlg::Refresh() {
    auto* list = ItemAs<plat::ListView>(kListId);
    if (!list) return;
    for (int i = 0; i < choice.rows && i < list->GetItemCount(); ++i)
        list->SetItemImage(i, choice.on[static_cast<std::size_t>(i)] ? 1 : 0);
}

void CTokenShowDlg::OnOK() {
    for (int i = 0; i < TokenShowChoice::kSwitches; ++i) {
        g_TokenShow[i] = choice.on[static_cast<std::size_t>(i)];
        // Key numbers start at 1, so switch 0 is stored as TokenShow1 and switch 10 as
        // TokenShow11.
        plat::WriteProfileString(userIni_, "TokenShow", "TokenShow" + std::to_string(i + 1),
                                 g_TokenShow[i] ? "1" : "0");
    }
    plat::Dialog::OnOK();
}

void RunTokenShowDlg(plat::Window* owner) {
    CTokenShowDlg dlg(owner, HasDecisionSignalService(), g_HomePath + "user.ini");
    dlg.DoModal();
}
