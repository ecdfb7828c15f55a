#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/paths.h"
#include "platform/text.h"

namespace plat {
namespace {

// ---------------------------------------------------------------------------
// The parsed file: its lines as they are, plus what each one means.

struct Line {
    enum Kind : std::uint8_t { kOther, kComment, kSection, kKey };
    Kind kind = kOther;
    std::string raw;    // the bytes of the line without its end
    std::string eol;    // "\r\n", "\n" or "" (last line without end)
    std::string name;   // section or key name, UTF-8
    std::size_t keyEnd = 0;                      // end of the key in raw
    std::size_t valueBegin = 0, valueEnd = 0;    // value in raw, quotes removed
    std::string_view Value() const { return std::string_view(raw).substr(valueBegin, valueEnd - valueBegin); }
};

struct Doc {
    std::vector<Line> lines;
    std::string eol = "\r\n";  // for new lines: the file's own style
    // Folded section name -> header lines in file order.
    std::unordered_map<std::string, std::vector<std::size_t>> sections;
    // Folded section + '\n' + folded key -> first key line of that name.
    std::unordered_map<std::string, std::size_t> keys;
    std::vector<std::string> sectionOrder;  // first spelling of each section

    std::string Serialize() const {
        std::string out;
        std::size_t n = 0;
        for (const auto& l : lines) n += l.raw.size() + l.eol.size();
        out.reserve(n);
        for (const auto& l : lines) {
            out += l.raw;
            out += l.eol;
        }
        return out;
    }
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string Fold(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

std::string KeyIndex(std::string_view foldedSection, std::string_view foldedKey) {
    std::string k;
    k.reserve(foldedSection.size() + foldedKey.size() + 1);
    k += foldedSection;
    k += '\n';  // never part of a name
    k += foldedKey;
    return k;
}

void ClassifyLine(Line& l) {
    std::string_view raw = l.raw;
    std::string_view t = Trim(raw);
    l.kind = Line::kOther;
    if (t.empty()) return;
    if (t.front() == ';') {
        l.kind = Line::kComment;
        return;
    }
    if (t.front() == '[') {
        std::string_view inner = t.substr(1);
        std::size_t close = inner.find(']');
        if (close != std::string_view::npos) inner = inner.substr(0, close);
        l.kind = Line::kSection;
        l.name = GbkToUtf8(Trim(inner));
        return;
    }
    std::size_t eq = raw.find('=');
    if (eq == std::string_view::npos) return;
    std::string_view key = Trim(raw.substr(0, eq));
    if (key.empty()) return;
    l.kind = Line::kKey;
    l.name = GbkToUtf8(key);
    l.keyEnd = static_cast<std::size_t>(key.data() + key.size() - raw.data());
    std::string_view v = Trim(raw.substr(eq + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    l.valueBegin = static_cast<std::size_t>(v.data() - raw.data());
    l.valueEnd = l.valueBegin + v.size();
}

void BuildIndex(Doc& d) {
    d.sections.clear();
    d.keys.clear();
    d.sectionOrder.clear();
    std::string current;
    bool inSection = false;
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
        Line& l = d.lines[i];
        if (l.kind == Line::kSection) {
            current = Fold(l.name);
            inSection = true;
            auto& v = d.sections[current];
            if (v.empty()) d.sectionOrder.push_back(l.name);
            v.push_back(i);
        } else if (l.kind == Line::kKey && inSection) {
            d.keys.emplace(KeyIndex(current, Fold(l.name)), i);
        }
    }
}

Doc Parse(std::string_view bytes) {
    Doc d;
    bool eolSeen = false;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        Line l;
        if (nl == std::string_view::npos) {
            l.raw.assign(bytes.substr(pos));
            pos = bytes.size();
        } else {
            std::size_t end = nl;
            if (end > pos && bytes[end - 1] == '\r') --end;
            l.raw.assign(bytes.substr(pos, end - pos));
            l.eol = nl > end ? "\r\n" : "\n";
            pos = nl + 1;
            if (!eolSeen) {
                d.eol = l.eol;
                eolSeen = true;
            }
        }
        ClassifyLine(l);
        d.lines.push_back(std::move(l));
    }
    // Keys before the first section never match.
    for (auto& l : d.lines) {
        if (l.kind == Line::kSection) break;
        if (l.kind == Line::kKey) l.kind = Line::kOther;
    }
    BuildIndex(d);
    return d;
}

// ---------------------------------------------------------------------------
// The cache.

struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const struct stat& st) {
    return Identity{st.st_dev, st.st_ino, st.st_size,
                    static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

struct Entry {
    Identity id;
    std::shared_ptr<const Doc> doc;
    std::string bytes;  // what was parsed, to check a racy entry against
    bool racy = false;
};

// File times have coarse steps: a file changed again within the same step keeps
// its time (and maybe its size). An entry whose file time was that recent when it
// was read is confirmed against the bytes on each use until the time is old
// enough. This compares with the file system's own clock, not the settable one.
constexpr std::int64_t kRacyWindowNs = 2'000'000'000;

bool IsRacy(const Identity& id) {
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::int64_t nowNs = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    return nowNs - id.mtimeNs < kRacyWindowNs;
}

std::mutex g_mutex;
std::unordered_map<std::string, Entry> g_cache;
constexpr std::size_t kMaxCachedFiles = 128;

const std::shared_ptr<const Doc>& EmptyDoc() {
    static const std::shared_ptr<const Doc> empty = std::make_shared<const Doc>();
    return empty;
}

// The system spells its ini names in mixed cases ("Connect.cfg", "connect.cfg"):
// an existing variant is the file; a new one keeps the given spelling.
std::string ResolvePath(const std::string& file) { return ResolveForCreate(file); }

bool ReadAll(const std::string& path, std::string& bytes, Identity& id) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) > kMaxProfileFileBytes) {
        ::close(fd);
        errno = EFBIG;
        return false;
    }
    bytes.assign(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        ssize_t r = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    id = IdentityOf(st);
    errno = EIO;
    return got == bytes.size();  // a short read means it changed under us; the next read retries
}

void Remember(const std::string& path, const Identity& id, std::shared_ptr<const Doc> doc, std::string bytes) {
    if (g_cache.size() >= kMaxCachedFiles && !g_cache.count(path)) g_cache.clear();
    Entry& e = g_cache[path];
    e.id = id;
    e.doc = std::move(doc);
    e.bytes = std::move(bytes);
    e.racy = IsRacy(id);
}

enum class LoadResult { kOk, kMissing, kError };

// The current content of the file (g_mutex held). kMissing and kError both read
// as empty; only kError makes a write fail.
LoadResult Load(const std::string& path, std::shared_ptr<const Doc>& out) {
    out = EmptyDoc();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        g_cache.erase(path);
        return errno == ENOENT ? LoadResult::kMissing : LoadResult::kError;
    }
    auto it = g_cache.find(path);
    if (it != g_cache.end() && it->second.id == IdentityOf(st) && !it->second.racy) {
        out = it->second.doc;
        return LoadResult::kOk;
    }
    std::string bytes;
    Identity id;
    if (!ReadAll(path, bytes, id)) {
        int err = errno;
        g_cache.erase(path);
        return err == ENOENT ? LoadResult::kMissing : LoadResult::kError;
    }
    it = g_cache.find(path);
    if (it != g_cache.end() && it->second.bytes == bytes) {
        it->second.id = id;
        it->second.racy = IsRacy(id);
        out = it->second.doc;
        return LoadResult::kOk;
    }
    auto doc = std::make_shared<const Doc>(Parse(bytes));
    Remember(path, id, doc, std::move(bytes));
    out = std::move(doc);
    return LoadResult::kOk;
}

// Name as given -> the spelling it resolved to, so that a cached read costs one
// stat. A stale spelling (file gone) is resolved again.
std::unordered_map<std::string, std::string> g_resolved;

std::shared_ptr<const Doc> Snapshot(const std::string& file) {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::shared_ptr<const Doc> d;
    auto it = g_resolved.find(file);
    if (it != g_resolved.end()) {
        if (Load(it->second, d) == LoadResult::kOk) return d;
        g_resolved.erase(it);
    }
    std::string path = ResolvePath(file);
    if (Load(path, d) == LoadResult::kOk) {
        if (g_resolved.size() >= kMaxCachedFiles) g_resolved.clear();
        g_resolved[file] = std::move(path);
    }
    return d;
}

const Line* FindKey(const Doc& d, std::string_view section, std::string_view key) {
    auto it = d.keys.find(KeyIndex(Fold(Trim(section)), Fold(Trim(key))));
    return it == d.keys.end() ? nullptr : &d.lines[it->second];
}

std::atomic<std::uint64_t> g_replaceCount{0};

// Writes the bytes to a temporary file next to `path` and renames it over.
bool ReplaceFile(const std::string& path, const std::string& bytes, const struct stat* old) {
    static std::atomic<unsigned> counter{0};
    std::string tmp = path + ".~" + std::to_string(::getpid()) + "." + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = true;
    if (old) ok = ::fchmod(fd, old->st_mode & 07777) == 0;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) ok = false;
        else done += static_cast<std::size_t>(w);
    }
    // No fsync: settings are written key by key, and the rename already keeps a
    // crashed or failed write from leaving a half file behind.
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) ::unlink(tmp.c_str());
    else g_replaceCount.fetch_add(1, std::memory_order_relaxed);
    return ok;
}

// Runs `edit` on a copy of the current content and writes the result when it
// changed. `edit` returns false to refuse the change.
template <typename Edit>
bool Modify(const std::string& file, bool createWhenMissing, Edit edit) {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::string path = ResolvePath(file);
    // A link is followed, so that the rename replaces its target, not the link.
    struct stat lst;
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            path = real;
            std::free(real);
        }
    }
    std::shared_ptr<const Doc> cur;
    LoadResult lr = Load(path, cur);
    if (lr == LoadResult::kError) return false;
    if (lr == LoadResult::kMissing && !createWhenMissing) return true;
    Doc next = *cur;
    if (!edit(next)) return false;
    std::string bytes = next.Serialize();
    if (lr == LoadResult::kOk && bytes == cur->Serialize()) return true;
    struct stat st;
    bool exists = ::stat(path.c_str(), &st) == 0;
    if (!ReplaceFile(path, bytes, exists ? &st : nullptr)) return false;
    g_cache.erase(path);
    if (::stat(path.c_str(), &st) == 0) {
        BuildIndex(next);
        Remember(path, IdentityOf(st), std::make_shared<const Doc>(std::move(next)), std::move(bytes));
    }
    return true;
}

bool HasLineBreakOrNul(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

bool ValidSection(std::string_view s) { return !s.empty() && !HasLineBreakOrNul(s) && s.find(']') == std::string_view::npos; }

bool ValidKey(std::string_view k) {
    return !k.empty() && !HasLineBreakOrNul(k) && k.find('=') == std::string_view::npos && k.front() != '[' &&
           k.front() != ';';
}

Line MakeLine(std::string raw, const std::string& eol) {
    Line l;
    l.raw = std::move(raw);
    l.eol = eol;
    ClassifyLine(l);
    return l;
}

// Index of the line after the last key line of the section whose header is at `h`
// (the header itself when it has no keys).
std::size_t InsertPoint(const Doc& d, std::size_t h) {
    std::size_t at = h + 1;
    for (std::size_t i = h + 1; i < d.lines.size() && d.lines[i].kind != Line::kSection; ++i)
        if (d.lines[i].kind == Line::kKey) at = i + 1;
    return at;
}

void EndLastLine(Doc& d) {
    if (!d.lines.empty() && d.lines.back().eol.empty()) d.lines.back().eol = d.eol;
}

bool SetValue(Doc& d, std::string_view section, std::string_view key, const std::string& gbkValue) {
    std::string fs = Fold(section);
    auto kit = d.keys.find(KeyIndex(fs, Fold(key)));
    if (kit != d.keys.end()) {
        Line& l = d.lines[kit->second];
        l.raw = l.raw.substr(0, l.keyEnd) + "=" + gbkValue;
        ClassifyLine(l);
        return true;
    }
    std::string line = Utf8ToGbk(key) + "=" + gbkValue;
    auto sit = d.sections.find(fs);
    if (sit != d.sections.end()) {
        std::size_t at = InsertPoint(d, sit->second.front());
        if (at == d.lines.size()) EndLastLine(d);
        d.lines.insert(d.lines.begin() + static_cast<std::ptrdiff_t>(at), MakeLine(std::move(line), d.eol));
    } else {
        EndLastLine(d);
        d.lines.push_back(MakeLine("[" + Utf8ToGbk(section) + "]", d.eol));
        d.lines.push_back(MakeLine(std::move(line), d.eol));
    }
    BuildIndex(d);
    return true;
}

// Removes the key from every section of that name.
void RemoveKey(Doc& d, std::string_view section, std::string_view key) {
    std::string fs = Fold(section), fk = Fold(key);
    std::vector<Line> kept;
    kept.reserve(d.lines.size());
    bool in = false;
    for (auto& l : d.lines) {
        if (l.kind == Line::kSection) in = Fold(l.name) == fs;
        if (in && l.kind == Line::kKey && Fold(l.name) == fk) continue;
        kept.push_back(std::move(l));
    }
    d.lines = std::move(kept);
    BuildIndex(d);
}

int ParseInt(std::string_view v) {
    std::size_t i = 0;
    while (i < v.size() && IsBlank(v[i])) ++i;
    bool neg = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) neg = v[i++] == '-';
    long long n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
        n = n * 10 + (v[i] - '0');
        if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
    }
    if (neg) return static_cast<int>(-n);
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The struct form: two upper-case hex digits a byte, then two of the checksum.
std::string StructHex(const void* data, std::size_t size) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(size * 2 + 2);
    const auto* p = static_cast<const unsigned char*>(data);
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
        hex += kHex[p[i] >> 4];
        hex += kHex[p[i] & 0xF];
        sum += p[i];
    }
    hex += kHex[(sum >> 4) & 0xF];
    hex += kHex[sum & 0xF];
    return hex;
}

void RemoveSection(Doc& d, std::string_view section) {
    std::string fs = Fold(section);
    std::vector<Line> kept;
    bool in = false;
    for (auto& l : d.lines) {
        if (l.kind == Line::kSection) in = Fold(l.name) == fs;
        if (!in) kept.push_back(std::move(l));
    }
    d.lines = std::move(kept);
    BuildIndex(d);
}

}  // namespace

namespace {

std::string DocString(const Doc& d, std::string_view section, std::string_view key, std::string_view def,
                      std::size_t bufBytes) {
    if (bufBytes == 0) return {};
    if (!Trim(key).empty()) {
        if (const Line* l = FindKey(d, section, key)) {
            std::string_view v = l->Value();
            return GbkToUtf8(v.substr(0, GbkPrefixLength(v, bufBytes - 1)));
        }
    }
    while (!def.empty() && IsBlank(def.back())) def.remove_suffix(1);
    return Utf8CutToGbkBytes(def, bufBytes - 1);
}

std::optional<std::string> DocFind(const Doc& d, std::string_view section, std::string_view key) {
    if (const Line* l = FindKey(d, section, key)) return GbkToUtf8(l->Value());
    return std::nullopt;
}

int DocInt(const Doc& d, std::string_view section, std::string_view key, int def) {
    const Line* l = FindKey(d, section, key);
    if (!l || l->Value().empty()) return def;
    return ParseInt(l->Value());
}

}  // namespace

std::string GetProfileString(const std::string& file, std::string_view section, std::string_view key,
                             std::string_view def, std::size_t bufBytes) {
    if (bufBytes == 0) return {};
    return DocString(*Snapshot(file), section, key, def, bufBytes);
}

std::optional<std::string> FindProfileString(const std::string& file, std::string_view section,
                                             std::string_view key) {
    return DocFind(*Snapshot(file), section, key);
}

int GetProfileInt(const std::string& file, std::string_view section, std::string_view key, int def) {
    return DocInt(*Snapshot(file), section, key, def);
}

// ---------------------------------------------------------------------------
// Profile text held in memory.

struct ProfileText::Impl {
    Doc doc;
};

ProfileText::ProfileText() : impl_(std::make_shared<const Impl>()) {}

ProfileText::ProfileText(std::string_view gbkBytes) {
    auto impl = std::make_shared<Impl>();
    impl->doc = Parse(gbkBytes);
    impl_ = std::move(impl);
}

std::string ProfileText::GetString(std::string_view section, std::string_view key, std::string_view def,
                                   std::size_t bufBytes) const {
    return DocString(impl_->doc, section, key, def, bufBytes);
}

std::optional<std::string> ProfileText::Find(std::string_view section, std::string_view key) const {
    return DocFind(impl_->doc, section, key);
}

int ProfileText::GetInt(std::string_view section, std::string_view key, int def) const {
    return DocInt(impl_->doc, section, key, def);
}

bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        const char* valueOrNull) {
    section = Trim(section);
    key = Trim(key);
    if (!ValidSection(section) || !ValidKey(key)) return false;
    if (!valueOrNull) {
        return Modify(file, false, [&](Doc& d) {
            RemoveKey(d, section, key);
            return true;
        });
    }
    std::string_view value(valueOrNull);
    if (HasLineBreakOrNul(value)) return false;
    std::string gbk = Utf8ToGbk(value);
    return Modify(file, true, [&](Doc& d) { return SetValue(d, section, key, gbk); });
}

bool DeleteProfileSection(const std::string& file, std::string_view section) {
    section = Trim(section);
    if (!ValidSection(section)) return false;
    return Modify(file, false, [&](Doc& d) {
        RemoveSection(d, section);
        return true;
    });
}

std::vector<std::pair<std::string, std::string>> GetProfileSection(const std::string& file,
                                                                   std::string_view section) {
    std::vector<std::pair<std::string, std::string>> out;
    auto d = Snapshot(file);
    auto it = d->sections.find(Fold(Trim(section)));
    if (it == d->sections.end()) return out;
    for (std::size_t h : it->second) {
        for (std::size_t i = h + 1; i < d->lines.size() && d->lines[i].kind != Line::kSection; ++i) {
            const Line& l = d->lines[i];
            if (l.kind == Line::kKey) out.emplace_back(l.name, GbkToUtf8(l.Value()));
        }
    }
    return out;
}

std::vector<std::string> GetProfileSectionNames(const std::string& file) { return Snapshot(file)->sectionOrder; }

bool GetProfileStruct(const std::string& file, std::string_view section, std::string_view key, void* data,
                      std::size_t size) {
    auto d = Snapshot(file);
    const Line* l = FindKey(*d, section, key);
    if (!l || !data) return false;
    std::string_view v = l->Value();
    if (size > (SIZE_MAX - 2) / 2 || v.size() != size * 2 + 2) return false;
    std::vector<unsigned char> bytes(size);
    unsigned sum = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        int hi = HexDigit(v[2 * i]), lo = HexDigit(v[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        unsigned b = static_cast<unsigned>(hi * 16 + lo);
        if (i == size) {
            if ((sum & 0xFF) != b) return false;
        } else {
            bytes[i] = static_cast<unsigned char>(b);
            sum += b;
        }
    }
    if (size) std::memcpy(data, bytes.data(), size);
    return true;
}

bool WriteProfileStruct(const std::string& file, std::string_view section, std::string_view key,
                        const void* data, std::size_t size) {
    if (!data) return WriteProfileString(file, section, key, nullptr);
    return WriteProfileString(file, section, key, StructHex(data, size).c_str());
}

void ClearProfileCache() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_cache.clear();
    g_resolved.clear();
}

std::uint64_t ProfileReplaceCount() { return g_replaceCount.load(std::memory_order_relaxed); }

// ---------------------------------------------------------------------------
// Write sessions.

ProfileWriteSession::ProfileWriteSession(std::string file) : file_(std::move(file)) {}

bool ProfileWriteSession::WriteString(std::string_view section, std::string_view key, const char* valueOrNull) {
    section = Trim(section);
    key = Trim(key);
    if (!ValidSection(section) || !ValidKey(key)) return false;
    if (!valueOrNull) {
        ops_.push_back(Op{Op::kDeleteKey, std::string(section), std::string(key), {}});
        return true;
    }
    std::string_view value(valueOrNull);
    if (HasLineBreakOrNul(value)) return false;
    ops_.push_back(Op{Op::kSet, std::string(section), std::string(key), Utf8ToGbk(value)});
    return true;
}

bool ProfileWriteSession::WriteInt(std::string_view section, std::string_view key, long long value) {
    return WriteString(section, key, std::to_string(value));
}

bool ProfileWriteSession::WriteStruct(std::string_view section, std::string_view key, const void* data,
                                      std::size_t size) {
    if (!data) return WriteString(section, key, nullptr);
    return WriteString(section, key, StructHex(data, size));
}

bool ProfileWriteSession::DeleteSection(std::string_view section) {
    section = Trim(section);
    if (!ValidSection(section)) return false;
    ops_.push_back(Op{Op::kDeleteSection, std::string(section), {}, {}});
    return true;
}

namespace {

// New keys of a batch, inserted in one pass where one SetValue after the other
// would put them: after the last key of the section's first header, or in a new
// section at the end, in the order they were written.
class PendingKeys {
public:
    void Add(Doc& d, std::string_view section, std::string_view key, const std::string& gbkValue) {
        const std::string fs = Fold(section), fk = Fold(key);
        const std::string k = KeyIndex(fs, fk);
        if (auto it = index_.find(k); it != index_.end()) {
            groups_[it->second.first].keys[it->second.second].gbkValue = gbkValue;
            return;
        }
        std::size_t g = 0;
        while (g < groups_.size() && groups_[g].folded != fs) ++g;
        if (g == groups_.size()) {
            auto sit = d.sections.find(fs);
            groups_.push_back(Group{fs, std::string(section), {},
                                    sit == d.sections.end() ? std::nullopt
                                                            : std::optional<std::size_t>(sit->second.front())});
        }
        groups_[g].keys.push_back(Entry{std::string(key), gbkValue});
        index_[k] = {g, groups_[g].keys.size() - 1};
    }
    bool Empty() const { return groups_.empty(); }

    void Flush(Doc& d) {
        if (groups_.empty()) return;
        // Insertion points of the sections that exist, in the lines as they are now.
        std::unordered_map<std::size_t, std::vector<const Group*>> at;
        std::vector<const Group*> appended;
        for (const Group& g : groups_) {
            if (g.header) at[InsertPoint(d, *g.header)].push_back(&g);
            else appended.push_back(&g);
        }
        std::vector<Line> lines;
        lines.reserve(d.lines.size() + Count());
        auto emit = [&](const Group& g) {
            for (const Entry& e : g.keys) lines.push_back(MakeLine(Utf8ToGbk(e.key) + "=" + e.gbkValue, d.eol));
        };
        for (std::size_t i = 0; i <= d.lines.size(); ++i) {
            if (auto it = at.find(i); it != at.end()) {
                if (i == d.lines.size() && !lines.empty() && lines.back().eol.empty()) lines.back().eol = d.eol;
                for (const Group* g : it->second) emit(*g);
            }
            if (i < d.lines.size()) lines.push_back(std::move(d.lines[i]));
        }
        for (const Group* g : appended) {
            if (!lines.empty() && lines.back().eol.empty()) lines.back().eol = d.eol;
            lines.push_back(MakeLine("[" + Utf8ToGbk(g->section) + "]", d.eol));
            emit(*g);
        }
        d.lines = std::move(lines);
        BuildIndex(d);
        groups_.clear();
        index_.clear();
    }

private:
    struct Entry {
        std::string key;
        std::string gbkValue;
    };
    struct Group {
        std::string folded;
        std::string section;
        std::vector<Entry> keys;
        std::optional<std::size_t> header = std::nullopt;
    };
    std::size_t Count() const {
        std::size_t n = 0;
        for (const Group& g : groups_) n += g.keys.size();
        return n;
    }
    std::vector<Group> groups_;
    std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> index_;  // group, entry
};

}  // namespace

bool ProfileWriteSession::Commit(std::string* error) {
    std::vector<Op> ops;
    ops.swap(ops_);
    if (ops.empty()) return true;
    const bool creates = std::any_of(ops.begin(), ops.end(), [](const Op& o) { return o.kind == Op::kSet; });
    const bool ok = Modify(file_, creates, [&](Doc& d) {
        PendingKeys pending;
        for (const Op& o : ops) {
            if (o.kind == Op::kSet) {
                // A key that is there is changed in place; new ones wait for one insertion pass.
                auto kit = d.keys.find(KeyIndex(Fold(o.section), Fold(o.key)));
                if (kit != d.keys.end()) SetValue(d, o.section, o.key, o.gbkValue);
                else pending.Add(d, o.section, o.key, o.gbkValue);
                continue;
            }
            pending.Flush(d);
            if (o.kind == Op::kDeleteKey) RemoveKey(d, o.section, o.key);
            else RemoveSection(d, o.section);
        }
        pending.Flush(d);
        return true;
    });
    if (!ok && error) *error = "cannot write " + file_ + ": " + std::strerror(errno);
    return ok;
}

}  // namespace plat
