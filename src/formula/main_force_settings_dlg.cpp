/*
 * Lets the user choose which event kinds are shown and whether the custom scope means the HS300
 * members or one user block. The constructor copies the global flags into the dialog, clicks
 * change that copy, and OnOK writes it to the globals and to user.ini, so cancelling discards the
 * edits. Row positions in the kind list are also the flag indexes, which ties the list order to
 * the flags.
 */
#include "formula/main_force_settings_dlg.h"

#include <cctype>
#include <cstring>
#include <string>

#include "blocks/user_blocks.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "platform/ctl_basic.h"
#include "platform/ctl_listview.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "res/event_mark_art.h"

namespace {

constexpr const char* kSection = "BigVol";
// Position i is the flag index and the event kind, while the ini key is numbered one higher:
// "拖拉机单(L2)" is row 1, kind 1 and key WarnCheck2. Reordering the texts would attach saved settings
// to other kinds.
const char* const kKindTexts[kMonitorKinds] = {"其它类型", "拖拉机单(L2)", "委量异动(L2)", "主力大单",
                                                "加速拉升", "加速下跌",     "低位反弹",     "高位回落",
                                                "撑杆跳高", "平台跳水",     "单笔冲击",     "区间放量"};

plat::DialogTemplate SettingsTemplate() {
    using D = CMainForceSettingsDlg;
    plat::DialogTemplate t;
    t.caption = "主力监控设置";
    t.size = plat::Size{300, 300};
    t.AddStatic(0xFFFF, "监控类型:", plat::Rect{10, 8, 140, 24});
    t.Add(plat::kind::ListView, D::kKindList, "",
          LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
          plat::Rect{10, 26, 140, 260});
    t.AddGroupBox(0xFFFF, "自定范围", plat::Rect{150, 20, 290, 150});
    t.AddRadio(D::kRadioHs300, "沪深300的成份股", plat::Rect{158, 40, 286, 60}, true);
    t.AddRadio(D::kRadioUserBlock, "用户自定义板块", plat::Rect{158, 66, 286, 86}, false);
    t.AddCombo(D::kBlockCombo, plat::Rect{158, 94, 286, 260}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    t.AddDefButton(IDOK, "确定", plat::Rect{150, 268, 215, 292});
    t.AddButton(IDCANCEL, "取消", plat::Rect{225, 268, 290, 292});
    return t;
}

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Returned as UTF-8 because it is compared with, and stored in, g_ZDGBlockFileName.
std::string BlockFileName(int i) {
    const UserBlockEntry& b = g_UserBlocks[i];
    return plat::GbkToUtf8(std::string(b.fileName, strnlen(b.fileName, sizeof b.fileName)));
}

}  // namespace

// n is the one-based number of the ini key, not the event kind: 2 returns the text of kind 1.
// Outside 1 to 12 the result is an empty string.
const char* MonitorKindText(int n) { return n >= 1 && n <= kMonitorKinds ? kKindTexts[n - 1] : ""; }

CMainForceSettingsDlg::CMainForceSettingsDlg(plat::Window* parent)
    : plat::Dialog(SettingsTemplate(), parent), radio_(g_HasZDG != 0 ? 1 : 0) {
    for (int i = 0; i < kMonitorKinds; ++i) flags_[static_cast<std::size_t>(i)] = g_WarnCheck[i];
}

BOOL CMainForceSettingsDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    if (auto* combo = ItemAs<plat::ComboBox>(kBlockCombo)) {
        // Item -1 addresses the combo's closed selection field, 0 the rows of its drop-down list.
        combo->SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 16);
        combo->SendMessage(CB_SETITEMHEIGHT, 0, 16);
    }
    auto* list = ItemAs<plat::ListView>(kKindList);
    if (list) {
        images_.Create(16, 16, plat::ILC_COLOR32, 2, 0);
        // The order matters: the unticked icon becomes image 0 and the ticked one image 1, and the
        // flag value is used directly as the image index.
        for (int id : {kIconUnticked, kIconTicked})
            if (const plat::Icon* icon = EventMarkIcon(id)) images_.Add(*icon);
        list->SetImageList(&images_, LVSIL_SMALL);
        list->InsertColumn(0, "F0514M0824", LVCFMT_LEFT, 100);
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        for (int i = 0; i < kMonitorKinds; ++i)
            list->InsertItem(i, kKindTexts[i], flags_[static_cast<std::size_t>(i)] ? 1 : 0);
    }
    OnNotifyId(kKindList, NM_CLICK, [this](plat::NmHdr&) {
        ToggleSelected();
        return LRESULT{0};
    });
    OnCommandId(kRadioHs300, BN_CLICKED, [this] { EnableCombo(); });
    OnCommandId(kRadioUserBlock, BN_CLICKED, [this] { EnableCombo(); });
    int sel = -1;
    for (int i = 0; i < g_UserBlockCount && i < kMaxUserBlocks; ++i) {
        const UserBlockEntry& b = g_UserBlocks[i];
        AddItemString(kBlockCombo, plat::GbkToUtf8(std::string(b.name, strnlen(b.name, sizeof b.name))), i);
        // The first block with the configured file name is preselected. If none matches, sel stays
        // -1 and the combo opens without a choice. The block index is stored as item data, which
        // OnOK reads back.
        if (sel < 0 && !g_ZDGBlockFileName.empty() && SameNoCase(BlockFileName(i), g_ZDGBlockFileName)) sel = i;
    }
    SetItemSel(kBlockCombo, sel);
    CheckRadio(kRadioHs300, kRadioUserBlock, radio_ ? kRadioUserBlock : kRadioHs300);
    EnableItem(kBlockCombo, radio_ == 1);
    return TRUE;
}

void CMainForceSettingsDlg::ToggleSelected() {
    auto* list = ItemAs<plat::ListView>(kKindList);
    if (!list) return;
    const int i = list->GetNextItem(-1, LVNI_SELECTED);
    // A click on the empty area may leave no row selected, and then there is nothing to toggle.
    if (i < 0 || i >= kMonitorKinds) return;
    std::uint8_t& f = flags_[static_cast<std::size_t>(i)];
    // The flag is kept at exactly 0 or 1 because the next line uses it as the image index.
    f = f ? 0 : 1;
    list->SetItemImage(i, f);
}

void CMainForceSettingsDlg::EnableCombo() {
    radio_ = GetCheckedRadio(kRadioHs300, kRadioUserBlock) == kRadioUserBlock ? 1 : 0;
    EnableItem(kBlockCombo, radio_ == 1);
}

void CMainForceSettingsDlg::OnOK() {
    radio_ = GetCheckedRadio(kRadioHs300, kRadioUserBlock) == kRadioUserBlock ? 1 : 0;
    const int sel = GetItemSel(kBlockCombo);
    const int block = sel >= 0 ? static_cast<int>(ItemData(kBlockCombo, sel)) : -1;
    // The user-block choice needs a valid block. On refusal the dialog stays open, and neither the
    // globals nor user.ini have been touched yet.
    if (radio_ == 1 && (block < 0 || block >= g_UserBlockCount)) {
        ShowMessage(GetSafeHwnd(), kEmptyBlockText, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // With the HS300 choice the earlier file name is kept and written back, so it is preselected
    // next time. A new name takes effect in the list filter only after ReloadZdgBlockList has run.
    if (radio_ == 1) g_ZDGBlockFileName = BlockFileName(block);
    g_HasZDG = radio_;
    const std::string ini = plat::JoinPath(g_HomePath, "user.ini");
    plat::WriteProfileString(ini, kSection, "HasZDG", radio_ ? "1" : "0");
    plat::WriteProfileString(ini, kSection, "ZDGBlockFileName", g_ZDGBlockFileName);
    // n is the ini key number and n - 1 the flag index, so global and file are updated together
    // for each kind.
    for (int n = 1; n <= kMonitorKinds; ++n) {
        g_WarnCheck[n - 1] = flags_[static_cast<std::size_t>(n - 1)];
        plat::WriteProfileString(ini, kSection, "WarnCheck" + std::to_string(n), g_WarnCheck[n - 1] ? "1" : "0");
    }
    EndDialog(IDOK);
}
