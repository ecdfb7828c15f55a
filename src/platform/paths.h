#pragma once
// Folders and file names.
//
// The system names its files the Windows way ("hq_cache\\szex.tnf") and data folders
// copied from Windows mix letter cases, so every operation here that touches an
// existing file resolves each component of its path case-insensitively: an exact
// spelling wins, else the first case variant in byte order. A file that is created
// keeps the given spelling only when no variant of it exists; otherwise the variant is
// replaced. Case folding is ASCII only (Chinese names have no case).
//
// Paths handed in may use '\\' or '/' in the part that the system names; folders are
// returned with a trailing '/'. Results are booleans with an optional error text;
// nothing here throws.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// ---- Folder text -----------------------------------------------------------------

// `folder` with exactly one trailing '/' (an empty folder stays empty).
std::string WithTrailingSlash(std::string folder);

// `folder` + `winRel` with every '\\' of `winRel` turned into '/'. No check: for the
// system's own names. Names from outside go through JoinContained.
std::string JoinPath(std::string_view folder, std::string_view winRel);

// The folder part of a path with trailing '/' ("" when there is none), and the last
// component. Both separators count.
std::string FolderOf(std::string_view path);
std::string NameOf(std::string_view path);

// The current folder and the folder of the running program file, with trailing '/'.
std::string CurrentFolder();
std::string ProgramFileFolder();

// ---- Names from outside (hosts, packages, files) ------------------------------------

// A single file name: not empty, no separator, not "." or "..", no ':' (drive or
// stream), no control character, at most 255 bytes.
bool IsPlainChildName(std::string_view name);

// A relative path that stays inside its folder: '\\' and '/' both separate; refused
// are "..", a leading separator (absolute or UNC), any ':' ("C:x", "C:\\x"), control
// characters, an empty path, a component over 255 bytes or a path over 4095 bytes.
// Empty and "." components are allowed.
bool IsContainedRelativePath(std::string_view rel);

// Checks `rel` with IsContainedRelativePath and joins it to `folder` with '/'.
bool JoinContained(std::string_view folder, std::string_view rel, std::string& out,
                   std::string* error = nullptr);

// ---- Case-insensitive resolution ------------------------------------------------------

// The spelling on disk of an existing path, or "" when some component does not exist.
std::string ResolveExisting(std::string_view path);

// The path to use for creating or replacing `path`: existing components (the last one
// included) take their spelling on disk, the first missing one and the rest keep the
// given spelling. Never empty for a non-empty input.
std::string ResolveForCreate(std::string_view path);

// ---- Files ------------------------------------------------------------------------

// fopen with case-insensitive resolution. Modes starting with 'r' need an existing
// file; 'w' and 'a' replace or extend an existing variant, else create the given name.
// The descriptor is close-on-exec. nullptr on failure (errno set).
std::FILE* OpenFile(std::string_view path, const char* mode);

// open(2) the same way: with O_CREAT the name is resolved for creation, else it must
// exist. O_CLOEXEC is always added. -1 on failure (errno set).
int OpenFd(std::string_view path, int flags, unsigned mode = 0644);

// Whole-file read; false when missing or unreadable.
bool ReadWholeFile(std::string_view path, std::string& out, std::string* error = nullptr);

// Replaces (or creates) a file without ever leaving a half-written one: the bytes go to
// a temporary file in the same folder, which is renamed over the resolved name. The
// folder must exist. In virtual-clock mode the file is stamped with the clock's time.
bool WriteFileReplace(std::string_view path, std::string_view bytes, std::string* error = nullptr);

bool FileExists(std::string_view path);    // a regular file (symlinks followed)
bool FolderExists(std::string_view path);  // a folder (symlinks followed)

struct FileInfo {
    std::int64_t size = 0;
    std::int64_t mtimeMs = 0;  // epoch ms, the base of plat::NowMs
    bool isFolder = false;
    bool isRegular = false;
};
bool StatPath(std::string_view path, FileInfo& info);
// -1 when missing.
std::int64_t FileSize(std::string_view path);
// Epoch ms, 0 when missing.
std::int64_t FileMTimeMs(std::string_view path);
// Sets the modification (and access) time, so that tests can age files.
bool SetFileMTimeMs(std::string_view path, std::int64_t epochMs);
// Sets the modification time to plat::NowMs().
bool TouchFile(std::string_view path);

// Deletes a file (not a folder). False when missing.
bool DeleteFile(std::string_view path);

// Renames `from` (resolved) to `to` (resolved for creation). When the target exists it
// is replaced only when `replaceExisting`; otherwise the rename fails and nothing moves.
// Renaming a file to another spelling of itself changes the spelling.
bool RenameFile(std::string_view from, std::string_view to, bool replaceExisting,
                std::string* error = nullptr);

// Copies a regular file. `failIfExists` refuses an existing target; a target that is
// the source itself (same file under another name) is always refused, so nothing is
// lost. The target is written through a temporary file and keeps the source's mtime.
bool CopyFile(std::string_view from, std::string_view to, bool failIfExists,
              std::string* error = nullptr);

// ---- Folders ----------------------------------------------------------------------

// Creates one folder (the parent must exist); true when it exists afterwards.
bool CreateFolder(std::string_view path);
// Creates a folder and every missing parent.
bool CreateFolders(std::string_view path);
// Deletes an empty folder.
bool DeleteFolder(std::string_view path);

// Deletes a folder tree. Symbolic links are removed, never followed; a path that is
// itself a link loses only the link. True when nothing is left (also when it was
// missing).
bool DeleteTree(std::string_view path, std::string* error = nullptr);

// Copies a folder tree into `to` (created when missing). Regular files and folders are
// copied; symbolic links and special files are skipped, never followed. With
// `overwrite` false, files that exist in the target (any spelling) are kept. Counts the
// files copied when `copied` is given.
bool CopyTree(std::string_view from, std::string_view to, bool overwrite,
              std::string* error = nullptr, int* copied = nullptr);

// ---- Listing --------------------------------------------------------------------

// Wildcard match like the Windows file search: '*' any run, '?' one byte, letters
// case-insensitive; "*.*" and "*" match every name.
bool WildcardMatch(std::string_view pattern, std::string_view name);

enum class ListKind { Files, Folders, Both };
struct FoundEntry {
    std::string name;  // spelling on disk
    bool isFolder = false;
    std::int64_t size = 0;
    std::int64_t mtimeMs = 0;
};
// Entries of a folder whose names match `pattern`, sorted by name; "." and ".." are
// never listed. `patternPath` is a folder plus a pattern ("...\\wt_cache\\*zzc.html");
// the folder part is resolved case-insensitively. Missing folder: empty list.
std::vector<FoundEntry> FindFiles(std::string_view patternPath, ListKind kind = ListKind::Files);
// Deletes the regular files that FindFiles(patternPath) lists; returns the count.
int DeleteMatching(std::string_view patternPath);

// ---- Start-up folders -----------------------------------------------------------

// The folder options of the command line. Other arguments are kept in order.
struct FolderOptions {
    std::string appDir;   // --appdir DIR or --appdir=DIR
    std::string homeDir;  // --home DIR or --home=DIR
    std::vector<std::string> rest;
};
// argv[0] is skipped. False (with error) for an option without value.
bool ParseFolderOptions(int argc, const char* const* argv, FolderOptions& out,
                        std::string* error = nullptr);

// Name of the file whose presence makes the current folder the program folder.
inline constexpr const char* kProgramFolderMarker = "connect.cfg";
inline constexpr const char* kDefaultUserSubfolder = "T0002";

struct FolderSettings {
    std::string appDir;         // from the command line; empty = choose by the rules
    std::string homeDir;        // from the command line; empty = program folder + T0002
    std::string currentFolder;  // empty = CurrentFolder()
    std::string dataHome;       // empty = $XDG_DATA_HOME, else $HOME/.local/share
    std::string shareFolder;    // installed default files; empty = DefaultShareFolder()
};

struct StartupFolders {
    std::string app;   // with trailing '/'
    std::string home;  // with trailing '/', exists
    bool perUserProgramFolder = false;  // app is <dataHome>/qova/
    int seededFiles = 0;                // default files copied into it this time
};

// The installed folder of default files: <program file folder>/../share/qova/.
std::string DefaultShareFolder();
// $XDG_DATA_HOME when absolute, else $HOME/.local/share (passwd entry when HOME unset).
std::string UserDataHome();

// Chooses the program folder and the user folder:
// - appDir given: that folder (made absolute; it must exist);
// - else the current folder when it holds a readable "connect.cfg" (any spelling);
// - else <dataHome>/qova/, created when missing; files of the share folder that it
//   lacks (in any spelling) are copied in, so the user's own edits are never replaced.
// The user folder is homeDir (made absolute) or the program folder + "T0002" (an
// existing spelling kept); it is created when missing.
bool ResolveStartupFolders(const FolderSettings& settings, StartupFolders& out,
                           std::string* error = nullptr);

}  // namespace plat
