#pragma once
// Common dialogs: file open and save, folder choice and colour choice. Each is a
// modal thing (modal.h): tests answer it with modal::AnswerPath / AnswerColor or a
// handler; in the real program the Qt dialog is shown.
#include <string>
#include <string_view>
#include <vector>

#include "platform/modal.h"
#include "platform/types.h"
#include "platform/window.h"

// File dialog flags.
inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

namespace plat {

// One filter: its label and its patterns ("*.txt;*.csv").
struct FileFilter {
    std::string label;
    std::vector<std::string> patterns;
};
// "文本文件(*.txt)|*.txt|所有文件(*.*)|*.*||" into its pairs; a trailing unpaired
// label is dropped.
std::vector<FileFilter> ParseFileFilter(std::string_view filter);
// Whether a file name matches a pattern list (case-insensitive, '*' and '?').
bool MatchesFilter(std::string_view fileName, const FileFilter& f);

class FileDialog {
public:
    // open: true for Open, false for Save As. defExt without the dot ("txt").
    FileDialog(bool open, std::string_view defExt = {}, std::string_view fileName = {},
               DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, std::string_view filter = {},
               Window* parent = nullptr);

    void SetTitle(std::string_view t) { title_ = std::string(t); }
    void SetInitialFolder(std::string_view dir) { initialDir_ = std::string(dir); }
    void SetFilterIndex(int oneBased) { filterIndex_ = oneBased; }

    // IDOK or IDCANCEL. On Save with OFN_OVERWRITEPROMPT, choosing an existing file
    // asks "<name> 已存在。\n要替换它吗?" (a message box, scripted like any other);
    // No answers IDCANCEL. On Open with OFN_FILEMUSTEXIST a missing file is refused.
    INT_PTR DoModal();

    // The chosen file: full path (the default extension added when the name has
    // none; a name without a folder is taken in the initial folder), name, extension.
    const std::string& GetPathName() const { return path_; }
    std::string GetFileName() const;   // with extension
    std::string GetFileTitle() const;  // without
    std::string GetFileExt() const;    // without the dot
    std::string GetFolderPath() const;
    const std::vector<std::string>& GetPathNames() const { return paths_; }  // multi-select
    int GetFilterIndex() const { return filterIndex_; }

    const std::vector<FileFilter>& Filters() const { return filters_; }
    const std::string& InitialFolder() const { return initialDir_; }
    bool IsOpen() const { return open_; }

private:
    std::string Complete(const std::string& p) const;

    bool open_;
    std::string defExt_;
    std::string fileName_;
    DWORD flags_;
    std::vector<FileFilter> filters_;
    Window* parent_;
    std::string title_;
    std::string initialDir_;
    int filterIndex_ = 1;
    std::string path_;
    std::vector<std::string> paths_;
};

// Folder choice: IDOK with the folder in *path (no trailing slash), or IDCANCEL.
INT_PTR ChooseFolder(Window* parent, std::string_view title, std::string* path, std::string_view initial = {});

// Colour choice: IDOK with the colour in *color (which also gives the start colour).
INT_PTR ChooseColor(Window* parent, COLORREF* color);

}  // namespace plat
