/*
 * Asks for an export format, a range and a file path, and hands them back in public members.
 * OnInitDialog composes the first path from fileName, so that must be set before the dialog opens.
 * Changing the format can rewrite the path's extension, browsing replaces the path, and OnOK
 * settles the members and remembers the kind for the next dialog.
 */
#include "options/data_export_dlg.h"

#include "core/globals.h"
#include "platform/filedlg.h"
#include "platform/notify.h"
#include "platform/paths.h"

namespace {

// Lives as long as the process and changes only in OnOK, so a cancelled dialog leaves the
// remembered kind alone.
int g_lastExportKind = CDataExportDlg::kText;

plat::DialogTemplate MakeTemplate() {
    plat::DialogTemplate t;
    t.caption = "数据导出";
    t.size = plat::Size{340, 170};
    t.AddGroupBox(0, "导出格式", plat::Rect{10, 6, 330, 56});
    t.AddRadio(CDataExportDlg::kTextId, "文本文件", plat::Rect{20, 26, 110, 46}, true);
    t.AddRadio(CDataExportDlg::kSheetId, "Excel文件", plat::Rect{120, 26, 220, 46}, false);
    t.AddRadio(CDataExportDlg::kPictureId, "图片文件", plat::Rect{230, 26, 320, 46}, false);
    t.AddRadio(CDataExportDlg::kRangeScreenId, "当前屏幕数据", plat::Rect{20, 62, 150, 80}, true);
    t.AddRadio(CDataExportDlg::kRangeAllId, "报表中所有数据", plat::Rect{160, 62, 320, 80}, false);
    t.AddStatic(0, "导出文件:", plat::Rect{10, 92, 80, 112});
    t.AddEdit(CDataExportDlg::kPathId, plat::Rect{80, 88, 270, 112});
    t.AddButton(CDataExportDlg::kBrowseId, "浏览...", plat::Rect{275, 88, 330, 112});
    t.AddOkCancel();
    return t;
}

// A dot counts only after the last separator: "D:\a.b\out" has no extension, "D:\a.b\out.csv" has
// one.
bool HasExtension(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    const auto dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

std::string Trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

CDataExportDlg::CDataExportDlg(plat::Window* parent) : plat::Dialog(MakeTemplate(), parent) {
    for (UINT id : {kTextId, kSheetId, kPictureId}) OnCommandId(id, BN_CLICKED, [this] { OnKindChanged(); });
    OnCommandId(kBrowseId, BN_CLICKED, [this] { OnBrowse(); });
}

const char* CDataExportDlg::Extension(int k) {
    switch (k) {
    case kSheet: return ".XLS";
    case kPicture: return ".PNG";
    default: return ".TXT";
    }
}

int CDataExportDlg::LastKind() { return g_lastExportKind; }

int CDataExportDlg::CheckedKind() const {
    switch (GetCheckedRadio(kTextId, kPictureId)) {
    case kSheetId: return kSheet;
    case kPictureId: return kPicture;
    default: return kText;
    }
}

BOOL CDataExportDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // The ids run in the order of the kind constants, so kPicture, 2, gives 1201 + 2 = 1203, which
    // is kPictureId.
    CheckRadio(kTextId, kPictureId, kTextId + static_cast<UINT>(g_lastExportKind));
    CheckRadio(kRangeScreenId, kRangeAllId, kRangeScreenId);
    for (UINT id : {kRangeScreenId, kRangeAllId}) ShowItem(id, showRange != 0);
    SetItemText(kPathId, plat::JoinPath(g_HomePath, fileName + Extension(g_lastExportKind)));
    return TRUE;
}

// At most one ending is replaced: with the spreadsheet chosen, "out.TXT" becomes "out.XLS", while
// "out.csv" stays.
void CDataExportDlg::OnKindChanged() {
    // The path follows the kind while its extension is one of ours.
    std::string p = GetItemText(kPathId);
    for (int k : {kText, kSheet, kPicture}) {
        const std::string ext = Extension(k);
        if (p.size() >= ext.size() && p.compare(p.size() - ext.size(), ext.size(), ext) == 0) {
            p.replace(p.size() - ext.size(), ext.size(), Extension(CheckedKind()));
            SetItemText(kPathId, p);
            return;
        }
    }
}

void CDataExportDlg::OnBrowse() {
    const int k = CheckedKind();
    static const char* kFilters[3] = {"文本文件(*.txt)|*.txt||", "Excel文件(*.xls)|*.xls||", "图片文件(*.png)|*.png||"};
    // The + 1 skips the dot and passes "TXT". kFilters is indexed by kind, so its order must match
    // the constants.
    plat::FileDialog fd(false, std::string(Extension(k) + 1), fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilters[k],
                        this);
    fd.SetInitialFolder(g_HomePath);
    if (fd.DoModal() == IDOK) SetItemText(kPathId, fd.GetPathName());
}

void CDataExportDlg::OnOK() {
    std::string p = Trimmed(GetItemText(kPathId));
    if (p.empty()) return;  // stays open until a file is named
    kind = CheckedKind();
    // An extension the user typed stays, even when it differs from the kind's.
    if (!HasExtension(p)) p += Extension(kind);
    path = p;
    range = GetCheckedRadio(kRangeScreenId, kRangeAllId) == kRangeAllId ? 1 : 0;
    g_lastExportKind = kind;
    plat::Dialog::OnOK();
}
