/*
 * Finds files by names written with either slash and in any ASCII case, and builds the file,
 * folder and start-up operations on top of that. Most public functions first pass their path
 * through ResolveWalk, by way of ResolveExisting (empty when something is missing) or
 * ResolveForCreate (keeps the given spelling from there on), and then make the system call. New
 * file contents go through TempBeside, which writes a neighbour file and renames it into place.
 * Tree copy and delete recurse with a depth limit. ResolveStartupFolders combines these parts to
 * settle the program folder first and the user folder after it.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/clock.h"

namespace plat {

namespace {

constexpr std::size_t kMaxComponent = 255;
constexpr std::size_t kMaxRelPath = 4095;
// Bounds the recursion of RemoveAt and CopyTreeRec. It also bounds descriptors, as RemoveAt holds
// one folder open per level while it works on the children.
constexpr int kMaxTreeDepth = 128;

bool IsSep(char c) { return c == '/' || c == '\\'; }

// Independent of the locale, and bytes outside A to Z pass unchanged. UTF-8 letters beyond ASCII
// therefore match only in the same case.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

std::string Slashes(std::string_view p) {
    std::string s(p);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// The error number is a parameter so that callers can save errno before a clean-up call such as
// close overwrites it.
std::string ErrnoText(const std::string& what, const std::string& path, int err) {
    return what + " \"" + path + "\": " + std::strerror(err);
}

// lstat looks at the entry itself, so a symbolic link counts as existing even when its target is
// gone.
bool LExists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// The entry of `dir` ("" = current folder) whose name equals `name` ignoring ASCII
// case; the smallest in byte order when there are several, so the choice is stable.
std::string FindVariant(const std::string& dir, std::string_view name) {
    // An empty result stands both for a folder that cannot be opened and for no match; ResolveWalk
    // treats the two alike, as missing.
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string best;
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        if (n == "." || n == "..") continue;
        if (IEqual(n, name) && (best.empty() || n < best)) best = n;
    }
    ::closedir(d);
    return best;
}

// Walks `path` component by component. `missing` tells whether some component had no
// spelling on disk; from there on the given spelling is kept.
std::string ResolveWalk(std::string_view input, bool& missing) {
    missing = false;
    if (input.empty()) return {};
    std::string p(input);
    // The exact spelling wins over any variant, first as given and then with backslashes turned
    // into slashes. This also spares the folder scans in the common case.
    if (LExists(p)) return p;
    p = Slashes(input);
    if (LExists(p)) return p;

    std::string cur;
    std::size_t i = 0;
    if (p[0] == '/') {
        cur = "/";
        while (i < p.size() && p[i] == '/') ++i;
    }
    // For "Data\Skin.BMP" with data/skin.bmp on disk, "Data" is not found and FindVariant yields
    // "data"; then "data/Skin.BMP" is not found and becomes "data/skin.bmp". Empty components from
    // doubled slashes are dropped.
    while (i < p.size()) {
        std::size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string_view comp(p.data() + i, j - i);
        if (!comp.empty()) {
            if (!cur.empty() && cur.back() != '/') cur += '/';
            std::string candidate = cur + std::string(comp);
            // Once a component is missing, nothing below it can exist, so the rest is appended
            // without looking at the disk. The dot names are taken as they are, since FindVariant
            // skips them.
            if (missing || comp == "." || comp == ".." || LExists(candidate)) {
                cur = std::move(candidate);
            } else {
                std::string v = FindVariant(cur, comp);
                if (v.empty()) {
                    missing = true;
                    cur = std::move(candidate);
                } else {
                    cur += v;
                }
            }
        }
        i = j + 1;
    }
    // A trailing slash is kept because callers read it as "no file name", as WriteFileReplace and
    // CopyFile do.
    if (p.back() == '/' && !cur.empty() && cur.back() != '/') cur += '/';
    return cur;
}

// A lone "/" survives. Callers strip before lstat, unlink or rename, because a trailing slash
// would make the system follow a link instead of acting on the link itself.
std::string StripTrailingSlashes(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::int64_t ToMs(const struct timespec& ts) {
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

struct timespec FromMs(std::int64_t ms) {
    struct timespec ts;
    std::int64_t sec = ms / 1000;
    std::int64_t rem = ms % 1000;
    // Division truncates towards zero, but tv_nsec must not be negative. For -1500 ms, the parts
    // -1 s and -500 ms become -2 s and 500 ms.
    if (rem < 0) {
        rem += 1000;
        --sec;
    }
    ts.tv_sec = static_cast<time_t>(sec);
    ts.tv_nsec = static_cast<long>(rem * 1000000);
    return ts;
}

// write may accept fewer bytes than asked, so the loop advances by what was taken, and an
// interrupted call is repeated. On false, errno still holds the cause.
bool WriteAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// A temporary file beside `target`, removed again unless committed.
class TempBeside {
public:
    // The file lies in the target's own folder so that the later rename stays within one file
    // system, where it swaps the name in a single step. mkostemp replaces the X characters inside
    // path_, which then holds the real name.
    explicit TempBeside(const std::string& target) {
        std::string folder = FolderOf(target);
        std::string name = NameOf(target);
        path_ = (folder.empty() ? std::string() : folder) + "." + name + ".tmp-XXXXXX";
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
        created_ = fd_ >= 0;
    }
    // Early returns in the callers rely on this: whatever happened before Commit, the descriptor
    // is closed and the temporary name removed.
    ~TempBeside() {
        if (fd_ >= 0) ::close(fd_);
        if (created_ && !committed_) ::unlink(path_.c_str());
    }
    TempBeside(const TempBeside&) = delete;
    TempBeside& operator=(const TempBeside&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // Called before Commit because close can report a write error that came late. fd_ is cleared
    // even on failure, so the destructor does not close the same number twice.
    bool Close() {
        int r = ::close(fd_);
        fd_ = -1;
        return r == 0;
    }
    // Moves the temporary file to `target`; `noReplace` fails when the target exists.
    bool Commit(const std::string& target, bool noReplace) {
        int r;
        if (noReplace) {
            r = ::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
            if (r != 0 && errno == EINVAL) {
                // File system without the flag: a hard link also refuses an existing name.
                r = ::link(path_.c_str(), target.c_str());
                // After link the file has two names, and the temporary one has to go. With
                // committed_ set, the destructor would not remove it.
                if (r == 0) ::unlink(path_.c_str());
            }
        } else {
            r = ::rename(path_.c_str(), target.c_str());
        }
        if (r == 0) committed_ = true;
        return r == 0;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool created_ = false;
    bool committed_ = false;
};

// Copies a regular file to `target` through a temporary file. `srcNoFollow` refuses a
// source that is a symbolic link.
bool CopyRegular(const std::string& src, const std::string& target, bool noReplace, bool srcNoFollow,
                 std::string* error) {
    int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC | (srcNoFollow ? O_NOFOLLOW : 0));
    if (in < 0) {
        SetError(error, ErrnoText("cannot open", src, errno));
        return false;
    }
    struct stat st;
    // Checked on the open descriptor, so the answer concerns the very file that is going to be
    // read.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        SetError(error, "not a regular file: \"" + src + "\"");
        return false;
    }
    TempBeside tmp(target);
    if (tmp.fd() < 0) {
        // Saved before close, which may change errno.
        int e = errno;
        ::close(in);
        SetError(error, ErrnoText("cannot create a file beside", target, e));
        return false;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // A negative count stops the condition before the cast to an unsigned size. A count of 0
        // writes nothing and leaves the loop below.
        if (n < 0 || !WriteAll(tmp.fd(), buf, static_cast<std::size_t>(n))) {
            int e = errno;
            ::close(in);
            SetError(error, ErrnoText(n < 0 ? "cannot read" : "cannot write", n < 0 ? src : target, e));
            return false;
        }
        if (n == 0) break;
    }
    ::close(in);
    ::fchmod(tmp.fd(), st.st_mode & 0777);
    // Set after the last write, since writing would move the modification time again. The mode set
    // just before keeps only the nine permission bits, unlike WriteFileReplace, which also carries
    // over the special bits.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(tmp.fd(), times);
    if (!tmp.Close()) {
        SetError(error, ErrnoText("cannot write", target, errno));
        return false;
    }
    if (!tmp.Commit(target, noReplace)) {
        SetError(error, ErrnoText("cannot create", target, errno));
        return false;
    }
    return true;
}

// Deletes one entry relative to an open parent folder, and recurses for folders. Something already
// gone counts as deleted. `shown` is the full path for messages only, and the last failure is the
// one left in `error`.
bool RemoveAt(int parentFd, const std::string& name, const std::string& shown, int depth,
              std::string* error) {
    struct stat st;
    // The link itself is inspected, so a symbolic link to a folder is unlinked below and its
    // target's contents stay.
    if (::fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return true;
        SetError(error, ErrnoText("cannot inspect", shown, errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        if (::unlinkat(parentFd, name.c_str(), 0) != 0 && errno != ENOENT) {
            SetError(error, ErrnoText("cannot delete", shown, errno));
            return false;
        }
        return true;
    }
    if (depth > kMaxTreeDepth) {
        SetError(error, "folder tree too deep: \"" + shown + "\"");
        return false;
    }
    // O_NOFOLLOW makes the open fail if the name has become a link since it was inspected.
    int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot open folder", shown, errno));
        return false;
    }
    std::vector<std::string> names;
    // closedir also closes the descriptor handed to fdopendir. The listing gets a duplicate
    // because fd is still needed as the parent of the children.
    int listFd = ::dup(fd);
    DIR* d = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!d) {
        if (listFd >= 0) ::close(listFd);
        ::close(fd);
        SetError(error, ErrnoText("cannot list", shown, errno));
        return false;
    }
    // The names are gathered before anything is deleted, as removing entries during readdir leaves
    // it unspecified what is still returned.
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        if (n != "." && n != "..") names.emplace_back(n);
    }
    ::closedir(d);
    // The recursive call stands left of `&& ok`, so one failure does not stop the siblings from
    // being deleted. The folder itself is then left standing.
    bool ok = true;
    for (const std::string& n : names)
        ok = RemoveAt(fd, n, shown + "/" + n, depth + 1, error) && ok;
    ::close(fd);
    if (!ok) return false;
    if (::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
        SetError(error, ErrnoText("cannot delete folder", shown, errno));
        return false;
    }
    return true;
}

// Merges the contents of `from` into the existing folder `to`. A failing entry makes the result
// false but the others are still tried, and `copied` counts just the files really written.
bool CopyTreeRec(const std::string& from, const std::string& to, bool overwrite, int depth,
                 std::string* error, int& copied) {
    if (depth > kMaxTreeDepth) {
        SetError(error, "folder tree too deep: \"" + from + "\"");
        return false;
    }
    // The top folder may be reached through a symbolic link; below it links are refused.
    int fd = ::open(from.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (depth > 0 ? O_NOFOLLOW : 0));
    DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!d) {
        if (fd >= 0) ::close(fd);
        SetError(error, ErrnoText("cannot list", from, errno));
        return false;
    }
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        if (n != "." && n != "..") names.emplace_back(n);
    }
    ::closedir(d);
    // The order decides when names differ only in case. With "README" and "readme" going into an
    // empty folder, "README" is copied first, and "readme" then resolves to it and is skipped
    // unless overwrite is set.
    std::sort(names.begin(), names.end());

    bool ok = true;
    for (const std::string& n : names) {
        std::string src = from + "/" + n;
        struct stat st;
        // An entry that vanished since the listing is passed over without an error.
        if (::lstat(src.c_str(), &st) != 0) continue;
        bool missing = false;
        // Resolved so that a file or folder already there under another case is reused instead of
        // gaining a twin.
        std::string dst = ResolveWalk(to + "/" + n, missing);
        if (S_ISDIR(st.st_mode)) {
            if (!FolderExists(dst) && ::mkdir(dst.c_str(), 0755) != 0) {
                SetError(error, ErrnoText("cannot create folder", dst, errno));
                ok = false;
                continue;
            }
            ok = CopyTreeRec(src, StripTrailingSlashes(dst), overwrite, depth + 1, error, copied) && ok;
        } else if (S_ISREG(st.st_mode)) {
            // Keeping an existing target is not a failure; it is simply not counted.
            if (!missing && !overwrite) continue;
            if (!missing) {
                struct stat dt;
                if (::lstat(dst.c_str(), &dt) == 0 && S_ISDIR(dt.st_mode)) {
                    SetError(error, "a folder is in the way: \"" + dst + "\"");
                    ok = false;
                    continue;
                }
            }
            if (CopyRegular(src, dst, false, true, error))
                ++copied;
            else
                ok = false;
        }
        // Symbolic links and special files are left out on purpose.
    }
    return ok;
}

// An absolute path ignores `base`. Dots are folded in the text alone: "../x" on "/a/b/" gives
// "/a/x" without asking the disk about links.
std::string MakeAbsolute(const std::string& p, const std::string& base) {
    std::filesystem::path fp(p);
    if (!fp.is_absolute()) fp = std::filesystem::path(base) / fp;
    return fp.lexically_normal().string();
}

}  // namespace

// ---- Folder text -----------------------------------------------------------------

std::string WithTrailingSlash(std::string folder) {
    // Empty stays empty, because adding a slash would turn "no folder" into the root. Callers such
    // as DeleteMatching test for that empty result. Otherwise "data//" and "data\" both become
    // "data/".
    if (folder.empty()) return folder;
    while (folder.size() > 1 && IsSep(folder.back()) && IsSep(folder[folder.size() - 2])) folder.pop_back();
    if (folder.back() == '\\') folder.back() = '/';
    if (folder.back() != '/') folder += '/';
    return folder;
}

// Only the relative part has its backslashes converted: "data" and "img\a.bmp" give
// "data/img/a.bmp". An empty folder adds no slash, so the result stays relative.
std::string JoinPath(std::string_view folder, std::string_view winRel) {
    std::string out(folder);
    std::string rel = Slashes(winRel);
    if (!out.empty() && !IsSep(out.back()) && !rel.empty() && rel.front() != '/') out += '/';
    return out + rel;
}

// The result ends in a slash and can be put directly before a name: "a/b.txt" gives "a/" and "/x"
// gives "/". Without a separator it is empty, which callers read as the current folder.
std::string FolderOf(std::string_view path) {
    std::size_t i = path.find_last_of("/\\");
    if (i == std::string_view::npos) return {};
    return std::string(path.substr(0, i)) + "/";
}

std::string NameOf(std::string_view path) {
    std::size_t i = path.find_last_of("/\\");
    return std::string(i == std::string_view::npos ? path : path.substr(i + 1));
}

std::string CurrentFolder() {
    std::error_code ec;
    auto p = std::filesystem::current_path(ec);
    return ec ? std::string() : WithTrailingSlash(p.string());
}

// Linux keeps the running program's path behind this link, so the answer does not depend on the
// current folder or on how the program was called.
std::string ProgramFileFolder() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : WithTrailingSlash(p.parent_path().string());
}

// ---- Names from outside ------------------------------------------------------------

namespace {
bool HasForbiddenByte(std::string_view s) {
    // The bytes are taken as unsigned so that UTF-8 bytes from 0x80 up are not seen as negative
    // and rejected with the control characters.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F || c == ':') return true;
    return false;
}
}  // namespace

bool IsPlainChildName(std::string_view name) {
    if (name.empty() || name.size() > kMaxComponent) return false;
    if (name == "." || name == "..") return false;
    if (name.find_first_of("/\\") != std::string_view::npos) return false;
    return !HasForbiddenByte(name);
}

// Judges the text alone. A ".." component is refused wherever it stands, so "a/../b" fails
// although it would end up inside. Empty and "." components pass.
bool IsContainedRelativePath(std::string_view rel) {
    if (rel.empty() || rel.size() > kMaxRelPath) return false;
    if (IsSep(rel.front())) return false;
    if (HasForbiddenByte(rel)) return false;
    std::size_t i = 0;
    // The bound includes size() itself; a path ending in a separator then has one last, empty
    // component. After the final component i is size() + 1 and the loop ends.
    while (i <= rel.size()) {
        std::size_t j = rel.find_first_of("/\\", i);
        if (j == std::string_view::npos) j = rel.size();
        std::string_view comp = rel.substr(i, j - i);
        if (comp == ".." || comp.size() > kMaxComponent) return false;
        i = j + 1;
    }
    return true;
}

// `out` is written only on success, so a refused name leaves the caller's value alone.
bool JoinContained(std::string_view folder, std::string_view rel, std::string& out, std::string* error) {
    if (!IsContainedRelativePath(rel)) {
        SetError(error, "name leaves its folder or is not valid: \"" + std::string(rel) + "\"");
        return false;
    }
    out = JoinPath(folder, rel);
    return true;
}

// ---- Resolution ------------------------------------------------------------------

std::string ResolveExisting(std::string_view path) {
    bool missing = false;
    std::string r = ResolveWalk(path, missing);
    return missing ? std::string() : r;
}

std::string ResolveForCreate(std::string_view path) {
    bool missing = false;
    return ResolveWalk(path, missing);
}

// ---- Files -------------------------------------------------------------------------

std::FILE* OpenFile(std::string_view path, const char* mode) {
    if (!mode || !*mode) {
        errno = EINVAL;
        return nullptr;
    }
    // Modes starting with r, "r+" included, need an existing file. The others may create one, so a
    // missing name keeps its given spelling.
    std::string p = mode[0] == 'r' ? ResolveExisting(path) : ResolveForCreate(path);
    if (p.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    std::string m(mode);
    // In glibc the letter e opens the file close-on-exec, so child programs do not inherit it.
    if (m.find('e') == std::string::npos) m += 'e';
    return std::fopen(p.c_str(), m.c_str());
}

// O_CREAT alone decides whether a missing name is acceptable. An empty path sets ENOENT, which
// lets callers report errno in the same way as after a failed open.
int OpenFd(std::string_view path, int flags, unsigned mode) {
    std::string p = (flags & O_CREAT) ? ResolveForCreate(path) : ResolveExisting(path);
    if (p.empty()) {
        errno = ENOENT;
        return -1;
    }
    return ::open(p.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
}

bool ReadWholeFile(std::string_view path, std::string& out, std::string* error) {
    int fd = OpenFd(path, O_RDONLY);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot open", std::string(path), errno));
        return false;
    }
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int e = errno;
            ::close(fd);
            SetError(error, ErrnoText("cannot read", std::string(path), e));
            return false;
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Assigned at the very end, so `out` keeps its old contents when opening or reading fails.
    out = std::move(data);
    return true;
}

bool WriteFileReplace(std::string_view path, std::string_view bytes, std::string* error) {
    std::string target = ResolveForCreate(path);
    if (target.empty() || target.back() == '/') {
        SetError(error, "no file name: \"" + std::string(path) + "\"");
        return false;
    }
    struct stat old;
    // Remembers the old file's mode, because the rename brings in a new file that mkostemp created
    // for the owner only.
    bool hadOld = ::stat(target.c_str(), &old) == 0;
    if (hadOld && S_ISDIR(old.st_mode)) {
        SetError(error, "a folder is in the way: \"" + target + "\"");
        return false;
    }
    TempBeside tmp(target);
    if (tmp.fd() < 0) {
        SetError(error, ErrnoText("cannot create a file beside", target, errno));
        return false;
    }
    // The data is forced to disk before the rename, so a crash does not leave the target's name on
    // a file whose contents were never stored.
    if (!WriteAll(tmp.fd(), bytes.data(), bytes.size()) || ::fsync(tmp.fd()) != 0) {
        SetError(error, ErrnoText("cannot write", target, errno));
        return false;
    }
    ::fchmod(tmp.fd(), hadOld ? (old.st_mode & 07777) : 0644);
    // Under the virtual clock the file gets that clock's time in place of the system's. This comes
    // after the last write, which would otherwise set the time anew.
    if (clock_control::IsVirtual()) {
        struct timespec t = FromMs(NowMs());
        struct timespec times[2] = {t, t};
        ::futimens(tmp.fd(), times);
    }
    if (!tmp.Close() || !tmp.Commit(target, false)) {
        SetError(error, ErrnoText("cannot replace", target, errno));
        return false;
    }
    return true;
}

bool FileExists(std::string_view path) {
    FileInfo i;
    return StatPath(path, i) && i.isRegular;
}

bool FolderExists(std::string_view path) {
    FileInfo i;
    return StatPath(path, i) && i.isFolder;
}

// Follows symbolic links, so a link whose target is gone resolves but still gives false. `info` is
// untouched on failure.
bool StatPath(std::string_view path, FileInfo& info) {
    std::string p = ResolveExisting(path);
    struct stat st;
    if (p.empty() || ::stat(p.c_str(), &st) != 0) return false;
    info.size = static_cast<std::int64_t>(st.st_size);
    info.mtimeMs = ToMs(st.st_mtim);
    info.isFolder = S_ISDIR(st.st_mode);
    info.isRegular = S_ISREG(st.st_mode);
    return true;
}

// -1 marks failure and leaves 0 for an empty file. FileMTimeMs answers 0 instead.
std::int64_t FileSize(std::string_view path) {
    FileInfo i;
    return StatPath(path, i) ? i.size : -1;
}

std::int64_t FileMTimeMs(std::string_view path) {
    FileInfo i;
    return StatPath(path, i) ? i.mtimeMs : 0;
}

bool SetFileMTimeMs(std::string_view path, std::int64_t epochMs) {
    std::string p = ResolveExisting(path);
    if (p.empty()) return false;
    struct timespec t = FromMs(epochMs);
    // The access time is set to the same moment as the modification time.
    struct timespec times[2] = {t, t};
    return ::utimensat(AT_FDCWD, p.c_str(), times, 0) == 0;
}

bool TouchFile(std::string_view path) { return SetFileMTimeMs(path, NowMs()); }

// Removes a symbolic link itself, not its target. Folders are turned away with EISDIR;
// DeleteFolder and DeleteTree are there for them.
bool DeleteFile(std::string_view path) {
    std::string p = StripTrailingSlashes(ResolveExisting(path));
    struct stat st;
    if (p.empty() || ::lstat(p.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    return ::unlink(p.c_str()) == 0;
}

bool RenameFile(std::string_view from, std::string_view to, bool replaceExisting, std::string* error) {
    std::string src = StripTrailingSlashes(ResolveExisting(from));
    if (src.empty()) {
        SetError(error, "no such file: \"" + std::string(from) + "\"");
        return false;
    }
    bool missing = false;
    std::string dst = StripTrailingSlashes(ResolveWalk(to, missing));
    if (!missing) {
        // Renaming "Readme.txt" to "README.TXT" resolves both to the same entry. A plain rename
        // onto itself would do nothing, and a no-replace one would fail, so device and inode are
        // compared first.
        struct stat a, b;
        if (::lstat(src.c_str(), &a) == 0 && ::lstat(dst.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
            a.st_ino == b.st_ino) {
            // The target is the source under another spelling: change the spelling.
            std::string respelled = FolderOf(dst) + NameOf(Slashes(to));
            if (respelled == src) return true;
            if (::rename(src.c_str(), respelled.c_str()) != 0) {
                SetError(error, ErrnoText("cannot rename", src, errno));
                return false;
            }
            return true;
        }
    }
    int r;
    if (replaceExisting) {
        r = ::rename(src.c_str(), dst.c_str());
    } else {
        r = ::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE);
        if (r != 0 && errno == EINVAL) {
            // r is still non-zero here, so setting EEXIST gives the same message as a file system
            // that knows the flag.
            if (LExists(dst)) {
                errno = EEXIST;
            } else {
                r = ::rename(src.c_str(), dst.c_str());
            }
        }
    }
    if (r != 0) {
        SetError(error, ErrnoText("cannot rename to", dst, errno));
        return false;
    }
    return true;
}

bool CopyFile(std::string_view from, std::string_view to, bool failIfExists, std::string* error) {
    std::string src = ResolveExisting(from);
    struct stat s;
    if (src.empty() || ::stat(src.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) {
        SetError(error, "no such file: \"" + std::string(from) + "\"");
        return false;
    }
    bool missing = false;
    std::string dst = ResolveWalk(to, missing);
    if (dst.empty() || dst.back() == '/') {
        SetError(error, "no file name: \"" + std::string(to) + "\"");
        return false;
    }
    if (!missing) {
        struct stat d;
        if (::stat(dst.c_str(), &d) == 0) {
            // stat follows links on both sides, so a link or hard link to the source is recognised
            // as the same file too.
            if (d.st_dev == s.st_dev && d.st_ino == s.st_ino) {
                SetError(error, "source and target are the same file: \"" + dst + "\"");
                return false;
            }
            if (failIfExists) {
                SetError(error, "target exists: \"" + dst + "\"");
                return false;
            }
            if (S_ISDIR(d.st_mode)) {
                SetError(error, "a folder is in the way: \"" + dst + "\"");
                return false;
            }
        }
    }
    // failIfExists is passed on, so a target that appears after the check above still makes the
    // commit fail.
    return CopyRegular(src, dst, failIfExists, false, error);
}

// ---- Folders -------------------------------------------------------------------------

bool CreateFolder(std::string_view path) {
    std::string p = StripTrailingSlashes(ResolveForCreate(path));
    if (p.empty()) return false;
    if (::mkdir(p.c_str(), 0755) == 0) return true;
    // An existing folder counts as success, but an existing file of that name does not. Missing
    // parents are not made here; CreateFolders does that.
    return errno == EEXIST && FolderExists(p);
}

bool CreateFolders(std::string_view path) {
    std::string p = StripTrailingSlashes(ResolveForCreate(path));
    if (p.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    // The state on disk gives the answer, not `ec`, so a folder that was already there is a
    // success.
    return FolderExists(p);
}

// rmdir removes only empty folders, so a folder with contents gives false.
bool DeleteFolder(std::string_view path) {
    std::string p = StripTrailingSlashes(ResolveExisting(path));
    return !p.empty() && ::rmdir(p.c_str()) == 0;
}

bool DeleteTree(std::string_view path, std::string* error) {
    // Needs its own test, because ResolveExisting turns an empty path into an empty result, which
    // further down means "already gone" and returns true.
    if (path.empty()) {
        SetError(error, "no folder given");
        return false;
    }
    std::string p = StripTrailingSlashes(ResolveExisting(path));
    if (p.empty()) return true;
    // Compared after stripping, so "//" is caught as well.
    if (p == "/") {
        SetError(error, "refusing to delete the root folder");
        return false;
    }
    return RemoveAt(AT_FDCWD, p, p, 0, error);
}

bool CopyTree(std::string_view from, std::string_view to, bool overwrite, std::string* error, int* copied) {
    int count = 0;
    if (copied) *copied = 0;
    std::string src = StripTrailingSlashes(ResolveExisting(from));
    if (src.empty() || !FolderExists(src)) {
        SetError(error, "no such folder: \"" + std::string(from) + "\"");
        return false;
    }
    std::string dst = StripTrailingSlashes(ResolveForCreate(to));
    // The target is made before the comparison below, since canonical works only on existing
    // paths.
    if (!CreateFolders(dst)) {
        SetError(error, ErrnoText("cannot create folder", dst, errno));
        return false;
    }
    std::error_code ec1, ec2;
    std::string a = std::filesystem::canonical(src, ec1).string();
    std::string b = std::filesystem::canonical(dst, ec2).string();
    // The slash in the comparison keeps sibling names apart: with source /x/ab, the target /x/ab/c
    // is refused but /x/abc is allowed. Copying into itself would make the tree grow while it is
    // being walked.
    if (ec1 || ec2 || a == b || b.compare(0, a.size() + 1, a + "/") == 0) {
        SetError(error, "cannot copy a folder into itself: \"" + dst + "\"");
        return false;
    }
    bool ok = CopyTreeRec(src, dst, overwrite, 0, error, count);
    if (copied) *copied = count;
    return ok;
}

// ---- Listing ---------------------------------------------------------------------------

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    // "*.*" also matches names without a dot, as on DOS and Windows.
    if (pattern == "*" || pattern == "*.*") return true;
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
            ++p;
            // On a mismatch the latest star takes one more byte and matching resumes behind it.
            // For "a*b" on "aXbYb", the star first takes "X", b matches too early, and the star
            // grows to "XbY" before the final b fits. A "?" stands for one byte, not one UTF-8
            // character.
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Wildcards work in the last component only; the folder part is resolved as a normal path. The
// result is empty when the pattern is empty or the folder cannot be read.
std::vector<FoundEntry> FindFiles(std::string_view patternPath, ListKind kind) {
    std::vector<FoundEntry> out;
    std::string folderPart = FolderOf(patternPath);
    std::string pattern = NameOf(patternPath);
    if (pattern.empty()) return out;
    std::string folder = folderPart.empty() ? std::string("./") : ResolveExisting(folderPart);
    if (folder.empty()) return out;
    folder = WithTrailingSlash(folder);
    DIR* d = ::opendir(folder.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        if (n == "." || n == ".." || !WildcardMatch(pattern, n)) continue;
        struct stat st;
        // Links are followed, so a link to a file is listed as a file, with the size and time of
        // its target. Dangling links drop out.
        if (::stat((folder + std::string(n)).c_str(), &st) != 0) continue;
        bool isDir = S_ISDIR(st.st_mode);
        if (!isDir && !S_ISREG(st.st_mode)) continue;
        if ((kind == ListKind::Files && isDir) || (kind == ListKind::Folders && !isDir)) continue;
        out.push_back(FoundEntry{std::string(n), isDir, static_cast<std::int64_t>(st.st_size), ToMs(st.st_mtim)});
    }
    ::closedir(d);
    // readdir has no fixed order; sorting by bytes makes the result repeatable.
    std::sort(out.begin(), out.end(), [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
    return out;
}

int DeleteMatching(std::string_view patternPath) {
    std::string folderPart = FolderOf(patternPath);
    // Resolved the same way as in FindFiles, because the entries carry bare names and must be
    // joined to the same folder. The count covers successful deletions only.
    std::string folder = folderPart.empty() ? std::string("./") : WithTrailingSlash(ResolveExisting(folderPart));
    if (folder.empty()) return 0;
    int n = 0;
    for (const FoundEntry& e : FindFiles(patternPath, ListKind::Files))
        if (::unlink((folder + e.name).c_str()) == 0) ++n;
    return n;
}

// ---- Start-up folders -------------------------------------------------------------------

bool ParseFolderOptions(int argc, const char* const* argv, FolderOptions& out, std::string* error) {
    out = FolderOptions{};
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i] ? argv[i] : "";
        std::string* target = nullptr;
        std::string_view opt;
        // Both "--home=x" and "--home x" are accepted. A longer word such as "--homely" matches
        // neither form and goes to `rest`.
        if (a == "--appdir" || a.starts_with("--appdir=")) {
            target = &out.appDir;
            opt = "--appdir";
        } else if (a == "--home" || a.starts_with("--home=")) {
            target = &out.homeDir;
            opt = "--home";
        }
        if (!target) {
            out.rest.emplace_back(a);
            continue;
        }
        std::string value;
        // Extra length means the form with "=", and the + 1 skips that sign. "--home=" leaves an
        // empty value and is refused below. When an option is repeated, the last one counts.
        if (a.size() > opt.size()) {
            value = std::string(a.substr(opt.size() + 1));
        } else if (i + 1 < argc && argv[i + 1]) {
            value = argv[++i];
        }
        if (value.empty()) {
            SetError(error, std::string(opt) + " needs a folder");
            return false;
        }
        *target = std::move(value);
    }
    return true;
}

std::string DefaultShareFolder() {
    std::string exe = ProgramFileFolder();
    if (exe.empty()) return {};
    // A program in /usr/bin/ gives /usr/share/qova/. The folder is not checked here;
    // ResolveStartupFolders does that.
    return WithTrailingSlash(std::filesystem::path(exe + "../share/qova").lexically_normal().string());
}

std::string UserDataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, as the XDG base directory specification asks. HOME gets the
    // same test, and the password database is the last resort.
    if (xdg && xdg[0] == '/') return WithTrailingSlash(xdg);
    const char* home = std::getenv("HOME");
    std::string h = (home && home[0] == '/') ? std::string(home) : std::string();
    if (h.empty()) {
        struct passwd pw;
        struct passwd* res = nullptr;
        std::vector<char> buf(16384);
        if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &res) == 0 && res && res->pw_dir &&
            res->pw_dir[0] == '/')
            h = res->pw_dir;
    }
    if (h.empty()) return {};
    return WithTrailingSlash(h) + ".local/share/";
}

// Picks the program folder in this order: the explicit setting, the current folder if it holds the
// marker file, then a per-user folder that is created and filled. `out` is reset first and can be
// partly filled when false is returned.
bool ResolveStartupFolders(const FolderSettings& settings, StartupFolders& out, std::string* error) {
    out = StartupFolders{};
    std::string cur = settings.currentFolder.empty() ? CurrentFolder() : settings.currentFolder;
    if (cur.empty()) {
        SetError(error, "the current folder cannot be read");
        return false;
    }
    // Made absolute early, because the relative settings further down are all based on it.
    cur = WithTrailingSlash(MakeAbsolute(cur, CurrentFolder()));

    if (!settings.appDir.empty()) {
        std::string p = ResolveExisting(MakeAbsolute(settings.appDir, cur));
        if (p.empty() || !FolderExists(p)) {
            SetError(error, "program folder does not exist: \"" + settings.appDir + "\"");
            return false;
        }
        out.app = WithTrailingSlash(p);
    } else {
        int fd = OpenFd(cur + kProgramFolderMarker, O_RDONLY);
        struct stat st;
        // The marker has to be a regular file that can be opened for reading; a folder of that
        // name does not count.
        bool marker = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (fd >= 0) ::close(fd);
        if (marker) {
            out.app = cur;
        } else {
            std::string dataHome = settings.dataHome.empty() ? UserDataHome() : WithTrailingSlash(settings.dataHome);
            if (dataHome.empty()) {
                SetError(error, "no per-user data folder (neither XDG_DATA_HOME nor HOME is set)");
                return false;
            }
            std::string app = WithTrailingSlash(MakeAbsolute(dataHome, cur)) + "qova/";
            if (!CreateFolders(app)) {
                SetError(error, ErrnoText("cannot create the program folder", app, errno));
                return false;
            }
            std::string share = settings.shareFolder.empty() ? DefaultShareFolder() : settings.shareFolder;
            if (!share.empty() && FolderExists(share)) {
                std::string err;
                // Copied without overwriting on every such start, so files the user changed stay
                // as they are while newly added defaults still arrive.
                if (!CopyTree(share, app, false, &err, &out.seededFiles)) {
                    SetError(error, "cannot copy the default files: " + err);
                    return false;
                }
            }
            // Resolved once more to get the spelling on disk, which may differ in case from the
            // text built above.
            out.app = WithTrailingSlash(ResolveExisting(app));
            out.perUserProgramFolder = true;
        }
    }

    // The default lies below out.app, so this step has to follow the choice of the program folder.
    // A given relative folder is based on the current folder instead.
    std::string home = settings.homeDir.empty() ? out.app + kDefaultUserSubfolder : MakeAbsolute(settings.homeDir, cur);
    home = ResolveForCreate(home);
    if (!CreateFolders(home)) {
        SetError(error, ErrnoText("cannot create the user folder", home, errno));
        return false;
    }
    out.home = WithTrailingSlash(ResolveExisting(home));
    return true;
}

}  // namespace plat
