#pragma once
// The 数据导出 dialog: the kind of an export (text, spreadsheet or picture) and
// the file it goes to. The caller sets the default file name (without folder
// and extension) and, for lists, whether the range choice shows; after IDOK it
// reads kind, range and path. The kind chosen last is offered again.
#include <string>

#include "platform/dialog.h"

class CDataExportDlg : public plat::Dialog {
public:
    static constexpr UINT kTextId = 1201, kSheetId = 1202, kPictureId = 1203;
    static constexpr UINT kPathId = 1204, kBrowseId = 1205;
    static constexpr UINT kRangeScreenId = 1206, kRangeAllId = 1207;
    static constexpr int kText = 0, kSheet = 1, kPicture = 2;

    explicit CDataExportDlg(plat::Window* parent = nullptr);

    // Before DoModal.
    std::string fileName;
    int showRange = 0;
    // After IDOK.
    int kind = kText;
    int range = 0;       // 0 the rows on screen, 1 every row
    std::string path;    // the full path, with the kind's extension when it had none

    // The extension of a kind: ".TXT", ".XLS", ".PNG".
    static const char* Extension(int kind);
    // The kind offered first (the last one chosen in this run).
    static int LastKind();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    int CheckedKind() const;
    void OnKindChanged();
    void OnBrowse();
};
