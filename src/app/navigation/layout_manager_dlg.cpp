/*
 * Runs two modal dialogs over the user pages in g_LayoutPages: one manages the pages and their
 * files, the other picks the page the program starts with. In the manager a button handler asks
 * NeedSelection for a row, changes the page's file, sets a flag for the caller and usually calls
 * Fill, which reloads the shared list and rebuilds the rows. A row number is therefore valid only
 * until the next Fill. The filling_ flag keeps notifications raised by the code's own control
 * updates from being taken for user input. The second dialog works on the list as already loaded
 * and keeps its choice as a display name in g_UserDef_CudPad, where empty means no initial page.
 */
#include "app/navigation/layout_manager_dlg.h"

#include <cstdio>

#include "app/navigation/layout_pages.h"
#include "comm/comm_globals.h"
#include "core/data_hooks.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "platform/ctl_listview.h"
#include "platform/eventloop.h"
#include "platform/filedlg.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "units/layout/layout_file.h"
#include "units/layout/save_layout_dlg.h"

namespace {

constexpr std::size_t kInitialNameBytes = 49;

plat::DialogTemplate ManagerTemplate() {
    using D = LayoutManagerDlg;
    plat::DialogTemplate t;
    t.caption = "版面管理器";
    t.size = plat::Size{400, 300};
    t.Add(plat::kind::ListView, D::kListId, "List1", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER,
          plat::Rect{10, 10, 290, 250});
    const struct {
        UINT id;
        const char* text;
    } buttons[] = {{IDOK, "打开版面"},   {D::kImportId, "导入版面"}, {D::kExportId, "导出版面"},
                   {D::kDeleteId, "删除版面"}, {D::kShowId, "显示快捷"},   {D::kCopyId, "复制版面"},
                   {D::kUpId, "版面上移"},    {D::kDownId, "版面下移"},   {IDCANCEL, "关闭"}};
    // Buttons are 24 high at a step of 27, so the nine run from y = 10 to 10 + 8 * 27 + 24 = 250,
    // level with the bottom of the list. One more button needs a taller dialog.
    int y = 10;
    for (const auto& b : buttons) {
        t.AddButton(b.id, b.text, plat::Rect{300, y, 390, y + 24});
        y += 27;
    }
    t.AddStatic(0, "版面播放时间间隔:", plat::Rect{10, 262, 130, 280});
    t.AddEdit(D::kIntervalId, plat::Rect{132, 258, 190, 280}, ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP);
    t.AddStatic(0, "秒", plat::Rect{194, 262, 220, 280});
    return t;
}

plat::DialogTemplate InitialTemplate() {
    using D = InitialLayoutDlg;
    plat::DialogTemplate t;
    t.caption = "设置初始版面";
    t.size = plat::Size{260, 280};
    t.AddCheck(D::kUseId, "以定制版面为初始进入版面", plat::Rect{10, 10, 250, 30});
    t.Add(plat::kind::ListView, D::kListId, "List2", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER,
          plat::Rect{10, 34, 250, 236});
    t.AddDefButton(IDOK, "确定", plat::Rect{96, 246, 170, 270});
    t.AddButton(IDCANCEL, "取消", plat::Rect{176, 246, 250, 270});
    return t;
}

const char* ShowText(int shown) { return shown ? "显示" : "  隐藏"; }

int Ask(plat::Window* w, const std::string& text) {
    return ShowMessage(w->hwnd(), text.c_str(), MB_OKCANCEL | MB_ICONQUESTION);
}
void Tell(plat::Window* w, const char* text, UINT icon = MB_ICONINFORMATION) { ShowMessage(w->hwnd(), text, icon); }

// Gives a copy cut to at most 49 GBK bytes for comparing with display names; the global itself
// keeps its full text.
std::string InitialPageName() { return plat::Utf8CutToGbkBytes(g_UserDef_CudPad, kInitialNameBytes); }

}  // namespace

// ---- 版面管理器 --------------------------------------------------------------------------

LayoutManagerDlg::LayoutManagerDlg(plat::Window* parent) : plat::Dialog(ManagerTemplate(), parent) {
    // IDOK is not bound here because it arrives through the OnOK override.
    OnCommandId(kImportId, BN_CLICKED, [this] { Import(); });
    OnCommandId(kExportId, BN_CLICKED, [this] { Export(); });
    OnCommandId(kDeleteId, BN_CLICKED, [this] { Delete(); });
    OnCommandId(kShowId, BN_CLICKED, [this] { ToggleShow(); });
    OnCommandId(kCopyId, BN_CLICKED, [this] { Copy(); });
    OnCommandId(kUpId, BN_CLICKED, [this] { Move(true); });
    OnCommandId(kDownId, BN_CLICKED, [this] { Move(false); });
    OnCommandId(kIntervalId, EN_CHANGE, [this] { IntervalChanged(); });
    OnNotifyId(kListId, LVN_ITEMCHANGED, [this](plat::NmHdr&) -> LRESULT {
        // Without this test, clearing and refilling the list would overwrite remembered_, and Fill
        // could no longer restore the user's selection.
        if (!filling_) {
            remembered_ = SelectedRow();
            UpdateShowButton();
        }
        return 0;
    });
}

BOOL LayoutManagerDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    if (auto* lv = ItemAs<plat::ListView>(kListId)) {
        lv->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        lv->InsertColumn(0, "版面简称", LVCFMT_LEFT, 60);
        lv->InsertColumn(1, "名称", LVCFMT_LEFT, 95);
        lv->InsertColumn(2, "快捷键", LVCFMT_LEFT, 48);
        lv->InsertColumn(3, "是否显示", LVCFMT_LEFT, 60);
    }
    // Setting the edit's text can raise EN_CHANGE; the flag makes IntervalChanged ignore it, so
    // opening the dialog does not rewrite the interval.
    filling_ = true;
    SetItemInt(kIntervalId, g_PadPlaySeconds);
    filling_ = false;
    Fill();
    return TRUE;
}

void LayoutManagerDlg::Fill() {
    auto* lv = ItemAs<plat::ListView>(kListId);
    if (!lv) return;
    filling_ = true;
    // The reload is what brings in an imported or copied page, since Import and Copy change only
    // files. It also means that no reference to an entry may be kept across Fill.
    LoadLayoutPageList();
    lv->DeleteAllItems();
    const int users = g_LayoutPages.UserCount();
    for (int j = 0; j < users; ++j) {
        const LayoutPageEntry& e = *g_LayoutPages.UserPage(j);
        // The item data is the position in the whole list, with the system pages first: with 12
        // system pages, user row 3 carries 15. The row number itself counts user pages only.
        const int row = lv->InsertItem(j, e.shortName, static_cast<LPARAM>(g_LayoutPages.systemCount + j));
        lv->SetItemText(row, 1, e.displayName);
        lv->SetItemText(row, 2, e.quickCommand);
        lv->SetItemText(row, 3, ShowText(e.showFlag));
    }
    // remembered_ is a row, not a page. After row 1 of four is deleted, the page that moved up
    // into row 1 gets selected; after row 3 is deleted, 3 >= 3 holds and nothing is selected.
    if (remembered_ >= users) remembered_ = -1;
    if (remembered_ >= 0) lv->SelectItem(remembered_);
    filling_ = false;
    // Needed here because the list's change handler skipped its own update while filling_ was set.
    UpdateShowButton();
}

int LayoutManagerDlg::SelectedRow() const {
    auto* lv = ItemAs<plat::ListView>(kListId);
    return lv ? lv->GetNextItem(-1, LVNI_SELECTED) : -1;
}

void LayoutManagerDlg::UpdateShowButton() {
    // With no selection the row is -1, and this relies on UserPage answering null for it. The
    // caption names what a click will do, so it is the opposite of the page's current state.
    const LayoutPageEntry* e = g_LayoutPages.UserPage(SelectedRow());
    SetItemText(kShowId, e && !e->showFlag ? "显示快捷" : e ? "隐藏快捷" : "显示快捷");
}

// Returns a row for which UserPage is not null, or -1 after telling the user. The callers
// dereference UserPage(row) on the strength of this, so the check must stay here.
int LayoutManagerDlg::NeedSelection() {
    const int row = SelectedRow();
    if (row < 0 || !g_LayoutPages.UserPage(row)) {
        Tell(this, kTextChoosePage);
        return -1;
    }
    return row;
}

void LayoutManagerDlg::OnOK() {
    const int row = NeedSelection();
    if (row < 0) return;
    // Posted rather than sent, so the frame opens the page from its message queue and not inside
    // this call, while the dialog is still closing. Row 2 becomes kCmdOpenUserLayoutPage + 2.
    plat::PostMessage(g_pMainFrame.load(), WM_COMMAND, kCmdOpenUserLayoutPage + static_cast<UINT>(row), 0);
    plat::Dialog::OnOK();
}

void LayoutManagerDlg::Import() {
    // Checked before a file is chosen, so at the limit even an import that would replace an
    // existing page is refused.
    if (g_LayoutPages.UserCount() >= kMaxLayoutPagesPerKind) return Tell(this, kTextTooManyPages);
    plat::FileDialog fd(true, "sp", {}, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "版面定制文件(*.sp)|*.sp||", this);
    if (fd.DoModal() != IDOK) return;
    const std::string from = fd.GetPathName();
    const std::string name = plat::NameOf(from);
    // The name is appended to the layout folder's path, so it has to be a bare file name; anything
    // else ends the import without a message.
    if (!plat::IsPlainChildName(name)) return;
    const std::string to = UserLayoutFolder() + name;
    if (plat::FileExists(to) && Ask(this, "当前系统中存在相同的版面存盘名称,是否覆盖?") != IDOK) return;
    plat::CreateFolders(UserLayoutFolder());
    std::string why;
    // The false lets the copy replace an existing file, which the user has agreed to by this
    // point. Copy passes true instead.
    if (!plat::CopyFile(from, to, false, &why)) {
        DataLog("layout import " + from + ": " + why);
        return;
    }
    pagesChanged = true;
    Fill();
}

void LayoutManagerDlg::Export() {
    const int row = NeedSelection();
    if (row < 0) return;
    const LayoutPageEntry& e = *g_LayoutPages.UserPage(row);
    std::string folder;
    if (plat::ChooseFolder(this, "选择定制版面导出目录", &folder) != IDOK || folder.empty()) return;
    std::string why;
    if (!plat::CopyFile(UserLayoutFile(e.shortName), plat::WithTrailingSlash(folder) + e.shortName + ".sp", false,
                        &why)) {
        DataLog("layout export " + e.shortName + ": " + why);
        Tell(this, kTextExportFailed, MB_ICONSTOP);
    }
}

void LayoutManagerDlg::Delete() {
    const int row = NeedSelection();
    if (row < 0) return;
    // A copy, not a reference: Remove takes the entry out of the list, and its short name is still
    // needed for the file's path.
    const LayoutPageEntry e = *g_LayoutPages.UserPage(row);
    if (e.displayName == InitialPageName()) return Tell(this, kTextInitialPageKept);
    if (Ask(this, "您确定删除'" + e.displayName + "'版面吗?") != IDOK) return;
    // Remove counts from the start of the whole list, hence the system pages are added to the row.
    g_LayoutPages.Remove(g_LayoutPages.systemCount + row);
    const std::string path = UserLayoutFile(e.shortName);
    // Opening the file only tests that it exists. It is closed before the deletion, since Windows
    // can refuse to delete a file that is still open.
    if (std::FILE* f = plat::OpenFile(path, "rb")) {
        std::fclose(f);
        plat::DeleteFile(path);
    }
    pagesChanged = true;
    Fill();
}

void LayoutManagerDlg::ToggleShow() {
    const int row = NeedSelection();
    if (row < 0) return;
    // A reference, so the flag changes in the shared list itself. That is why one cell and the
    // button are updated below without a reload, and why a separate result flag is set.
    LayoutPageEntry& e = *g_LayoutPages.UserPage(row);
    e.showFlag = e.showFlag ? 0 : 1;
    if (!plat::WriteProfileString(UserLayoutFile(e.shortName), "DEAFULTGP", "ShowShortCut", e.showFlag ? "1" : "0"))
        DataLog("layout page " + e.shortName + ": ShowShortCut not written");
    if (auto* lv = ItemAs<plat::ListView>(kListId)) lv->SetItemText(row, 3, ShowText(e.showFlag));
    showFlagsChanged = true;
    UpdateShowButton();
}

void LayoutManagerDlg::Copy() {
    if (g_LayoutPages.UserCount() >= kMaxLayoutPagesPerKind) return Tell(this, kTextTooManyPages);
    const int row = NeedSelection();
    if (row < 0) return;
    // Held by value, so the source page's data does not depend on the shared list while the modal
    // dialog runs.
    const LayoutPageEntry e = *g_LayoutPages.UserPage(row);
    SaveLayoutDlg dlg(this);
    dlg.caption = "请输入复制成新版面的信息";
    // The new page starts without a name, while the short name and the input switch are offered
    // from the source page.
    dlg.name.clear();
    dlg.shortName = e.shortName;
    dlg.inputSwitch = e.inputSwitch;
    if (dlg.DoModal() != IDOK) return;
    const std::string to = UserLayoutFile(dlg.shortName);
    std::string why;
    // A file of that name that the list does not show (past 100 pages) is not replaced.
    if (!plat::CopyFile(UserLayoutFile(e.shortName), to, true, &why)) {
        DataLog("layout copy " + e.shortName + ": " + why);
        return;
    }
    // The file is already a full copy of the source, so only the fields that differ are
    // overwritten and the rest of the layout carries over. If the commit fails, the copied file
    // stays and is still listed.
    plat::ProfileWriteSession s(to);
    s.WriteString("DEAFULTGP", "Name", dlg.name);
    s.WriteInt("DEAFULTGP", "CmdNum", dlg.number);
    s.WriteString("DEAFULTGP", "KeyGuyToExtern", dlg.inputSwitch ? "1" : "0");
    if (!s.Commit(&why)) DataLog("layout copy " + dlg.shortName + ": " + why);
    pagesChanged = true;
    Fill();
}

void LayoutManagerDlg::Move(bool up) {
    const int row = NeedSelection();
    if (row < 0) return;
    const int users = g_LayoutPages.UserCount();
    // Wraps at both ends: of four pages, row 0 moved up pairs with row 3, and row 3 moved down
    // with row 0. With a single page, other equals row and the swap changes nothing.
    const int other = up ? (row == 0 ? users - 1 : row - 1) : (row == users - 1 ? 0 : row + 1);
    LayoutPageEntry& a = *g_LayoutPages.UserPage(row);
    LayoutPageEntry& b = *g_LayoutPages.UserPage(other);
    // The command numbers change places, not the entries. Numbers 1, 2, 3, 4 with row 0 moved up
    // become 4, 2, 3, 1, so a wrap exchanges the first and last pages and does not shift those
    // between.
    std::swap(a.number, b.number);
    WriteLayoutCmdNum(UserLayoutFile(a.shortName), a.number);
    WriteLayoutCmdNum(UserLayoutFile(b.shortName), b.number);
    // Must be set before Fill, which selects this row, so that the selection follows the moved
    // page.
    remembered_ = other;
    pagesChanged = true;
    Fill();
}

void LayoutManagerDlg::IntervalChanged() {
    if (filling_) return;
    int v = 0;
    ParseLayoutInt(GetItemText(kIntervalId), v);
    // Runs at each edit of the text and keeps the value within 2 to 3600 seconds. Typing 15 stores
    // 2 after the first digit and 15 after the second; 5000 is held as 3600. The text in the box
    // is left as typed.
    g_PadPlaySeconds = v <= 2 ? 2 : v >= 3600 ? 3600 : v;
}

// ---- 设置初始版面 ------------------------------------------------------------------------

InitialLayoutDlg::InitialLayoutDlg(plat::Window* parent) : plat::Dialog(InitialTemplate(), parent) {
    // Refilling also enables or disables the list to match the box.
    OnCommandId(kUseId, BN_CLICKED, [this] { Fill(); });
    OnNotifyId(kListId, NM_CLICK, [this](plat::NmHdr&) -> LRESULT {
        RowChosen();
        return 0;
    });
    OnNotifyId(kListId, NM_DBLCLK, [this](plat::NmHdr&) -> LRESULT {
        RowChosen();
        return 0;
    });
}

BOOL InitialLayoutDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    if (auto* lv = ItemAs<plat::ListView>(kListId)) {
        lv->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        lv->InsertColumn(0, "版面简称", LVCFMT_LEFT, 80);
        lv->InsertColumn(1, "名称", LVCFMT_LEFT, 100);
        lv->InsertColumn(2, "快捷键", LVCFMT_LEFT, 48);
    }
    CheckItem(kUseId, g_UserDef_CudPad.empty() ? BST_UNCHECKED : BST_CHECKED);
    Fill();
    return TRUE;
}

void InitialLayoutDlg::Fill() {
    auto* lv = ItemAs<plat::ListView>(kListId);
    if (!lv) return;
    filling_ = true;
    lv->DeleteAllItems();
    const std::string initial = InitialPageName();
    int chosen = -1;
    for (int j = 0; j < g_LayoutPages.UserCount(); ++j) {
        const LayoutPageEntry& e = *g_LayoutPages.UserPage(j);
        // The test for an empty name keeps a page without a display name from being marked when no
        // initial page is set.
        const bool isInitial = !initial.empty() && e.displayName == initial;
        const int row = lv->InsertItem(j, e.shortName, isInitial ? 1 : 0);
        lv->SetItemData(row, static_cast<LPARAM>(j));
        lv->SetItemText(row, 1, e.displayName);
        lv->SetItemText(row, 2, "." + FormatLayoutCmdNum(e.number));
        // If several pages share the display name, the first one is selected.
        if (isInitial && chosen < 0) chosen = row;
    }
    if (lv->GetItemCount() > 0) lv->SelectItem(chosen >= 0 ? chosen : 0);
    EnableItem(kListId, IsChecked(kUseId) == BST_CHECKED);
    filling_ = false;
}

void InitialLayoutDlg::RowChosen() {
    auto* lv = ItemAs<plat::ListView>(kListId);
    if (filling_ || !lv) return;
    // A click on the empty part of the list can leave no row selected; the choice then stays as it
    // was.
    const LayoutPageEntry* e = g_LayoutPages.UserPage(lv->GetNextItem(-1, LVNI_SELECTED));
    if (!e) return;
    g_UserDef_CudPad = e->displayName;
    Fill();
}

void InitialLayoutDlg::OnOK() {
    if (IsChecked(kUseId) == BST_CHECKED) {
        auto* lv = ItemAs<plat::ListView>(kListId);
        // Reads the selection again because a row reached with the keyboard raises no click and so
        // never went through RowChosen. With no row selected the earlier name is kept.
        if (const LayoutPageEntry* e = g_LayoutPages.UserPage(lv ? lv->GetNextItem(-1, LVNI_SELECTED) : -1))
            g_UserDef_CudPad = e->displayName;
        Tell(this, "提示:您设置的初始版面下次系统进入后才能生效!");
    } else {
        // The empty name is the stored form of the unticked box; OnInitDialog derives the tick
        // from it.
        g_UserDef_CudPad.clear();
    }
    plat::Dialog::OnOK();
}

// ---- The frame's commands --------------------------------------------------------------------

LayoutManagerResult RunLayoutManager(plat::Window* parent) {
    LayoutManagerDlg dlg(parent);
    // The dialog's result is not needed: changes are written as they are made, so the flags count
    // even when the user closes with the cancel button.
    dlg.DoModal();
    return LayoutManagerResult{dlg.pagesChanged, dlg.showFlagsChanged};
}

void RunInitialLayoutChoice(plat::Window* parent) {
    HWND owner = parent ? parent->hwnd() : nullptr;
    // Counts the pages as currently loaded; nothing on this path reloads the list.
    if (g_LayoutPages.UserCount() <= 0) {
        ShowMessage(owner, "请先定义一些定制版面,才能设置初始版面!", MB_ICONINFORMATION);
        return;
    }
    if (g_HasHomePage) {
        ShowMessage(owner, "当前系统中不允许设置初始版面!", MB_ICONINFORMATION);
        return;
    }
    InitialLayoutDlg dlg(parent);
    dlg.DoModal();
}
