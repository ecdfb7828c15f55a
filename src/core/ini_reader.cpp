/*
 * Reads and writes ini settings either from memory or straight from the file. A caching
 * IniCacheReader parses a whole GBK file in Load, answers reads from its maps, and collects writes
 * there until Save or the destructor puts them on disk. Before a successful Load its reads give
 * the defaults and its writes are refused. Without caching, and in IniAccessor, each read or write
 * goes directly to the platform's profile functions.
 */
#include "core/ini_reader.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

// No '\n' here, since Load has already split the text at it. Plain comparisons keep bytes above
// 127 from counting as space, whatever the locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// ASCII only: the names are GBK/UTF-8 texts whose other bytes have no case.
std::string Upper(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

}  // namespace

IniCacheReader::IniCacheReader(int caching) : caching_(caching != 0) {}

IniCacheReader::~IniCacheReader() {
    // Must come before Clear, because Save writes nothing once the maps are gone.
    if (caching_ && dirty_) Save();
    Clear();
}

void IniCacheReader::Clear() { sections_.reset(); }

int IniCacheReader::Load(const std::string& path) {
    if (!caching_) return 0;
    path_ = path;
    dirty_ = false;
    // The old content goes before the new file is read, so after a failed load sections_ stays
    // null. WriteString and Save then refuse, and a file that could not be read is not
    // overwritten.
    Clear();
    const std::int64_t size = plat::FileSize(path);
    std::string raw;
    if (size < 0 || size > static_cast<std::int64_t>(plat::kMaxProfileFileBytes) || !plat::ReadWholeFile(path, raw))
        return 0;
    const std::string text = plat::GbkToUtf8(raw) + "\r\n";

    auto sections = std::make_unique<SectionMap>();
    // Points to the map on the heap, not to its slot, so it stays valid while the section map
    // grows.
    KeyMap* current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // "\r\n"; a lone '\r' stays
        line = TrimRight(TrimLeft(line));
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            // Keys after it still go to the section opened before.
            if (line.size() == 2) continue;  // "[]" opens nothing
            auto& slot = (*sections)[Upper(line.substr(1, line.size() - 2))];
            // Frees the earlier map, so current must be set anew right after. With x=1 under [A]
            // and y=2 under a later [a], only Y remains.
            slot = std::make_unique<KeyMap>();  // a repeated section starts over
            current = slot.get();
            continue;
        }
        const std::size_t eq = line.find('=');
        // Lines skipped here are not kept anywhere, so a later Save drops them from the file.
        if (eq == std::string_view::npos || eq == 0 || current == nullptr) continue;
        const std::string key = Upper(TrimRight(line.substr(0, eq)));
        if (key.empty()) continue;
        (*current)[key] = std::string(TrimLeft(line.substr(eq + 1)));
    }
    sections_ = std::move(sections);
    return 1;
}

// Names match without regard to ASCII case. For an entry "Port=" with default 7, ReadInt passes
// false and returns 7, while ReadString passes true and returns the empty text. The pointer is
// good only until the maps change.
const std::string* IniCacheReader::Find(const std::string& section, const std::string& key, bool allowEmpty) const {
    if (!sections_) return nullptr;
    const auto s = sections_->find(Upper(section));
    if (s == sections_->end()) return nullptr;
    const auto k = s->second->find(Upper(key));
    if (k == s->second->end() || (k->second.empty() && !allowEmpty)) return nullptr;
    return &k->second;
}

int IniCacheReader::ReadInt(const std::string& section, const std::string& key, int def,
                            const std::string& path) const {
    // The path matters only in this direct mode; a caching reader answers from the file last
    // loaded, whatever path is passed.
    if (!caching_) return plat::GetProfileInt(path, section, key, def);
    const std::string* v = Find(section, key, false);
    return v ? ParseIntValue(*v) : def;
}

std::string IniCacheReader::ReadString(const std::string& section, const std::string& key, const std::string& def,
                                       const std::string& path) const {
    if (!caching_) return plat::GetProfileString(path, section, key, def);
    const std::string* v = Find(section, key, true);
    return v ? *v : def;
}

int IniCacheReader::WriteString(const std::string& section, const std::string& key, const std::string& value,
                                const std::string& path) {
    if (!caching_) return plat::WriteProfileString(path, section, key, value) ? 1 : 0;
    // The value must stay one line of the saved file.
    if (!sections_ || key.empty() || section.empty() || value.find_first_of("\r\n") != std::string::npos ||
        key.find_first_of("=\r\n") != std::string::npos || section.find_first_of("]\r\n") != std::string::npos)
        return 0;
    // An '=' inside the value is accepted, because Load splits a line at its first '=' only.
    auto& slot = (*sections_)[Upper(section)];
    if (!slot) slot = std::make_unique<KeyMap>();
    (*slot)[Upper(TrimRight(key))] = std::string(TrimLeft(value));
    // In caching mode the returned 1 means stored in memory, not yet on disk.
    dirty_ = true;
    return 1;
}

// Takes the leading digits after an optional sign and ignores the rest: "12 // min" gives 12,
// "-5x" gives -5, and "abc" or an empty text gives 0.
int IniCacheReader::ParseIntValue(const std::string& text) {
    std::string_view s(text);
    const std::size_t comment = s.find("//", 1);
    if (comment != std::string_view::npos) s = TrimRight(s.substr(0, comment));
    s = TrimLeft(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        // The cap keeps the next multiplication by ten within 64 bits and is still beyond int, so
        // "99999999999" ends as 2147483647 and its negative as -2147483648.
        v = std::min<long long>(v * 10 + (c - '0'), 1LL << 32);  // clamped below
    }
    if (negative) v = -v;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Rebuilds the whole file from the maps, with the names in upper case. On failure dirty_ is left
// as it was, so the destructor tries pending writes again.
int IniCacheReader::Save() {
    if (!sections_ || path_.empty()) return 0;
    // Sorted names, so that the same content always gives the same file.
    std::vector<const SectionMap::value_type*> order;
    for (const auto& s : *sections_) order.push_back(&s);
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->first < b->first; });
    std::string out;
    bool first = true;
    for (const auto* s : order) {
        if (!first) out += "\r\n";
        first = false;
        out += "[" + s->first + "]\r\n";
        std::vector<const KeyMap::value_type*> keys;
        for (const auto& k : *s->second) keys.push_back(&k);
        std::sort(keys.begin(), keys.end(), [](auto* a, auto* b) { return a->first < b->first; });
        for (const auto* k : keys) out += k->first + "=" + k->second + "\r\n";
    }
    if (!plat::WriteFileReplace(path_, plat::Utf8ToGbk(out))) return 0;
    dirty_ = false;
    return 1;
}

// A null section means the accessor's own section_, and a null key is passed on as an empty name.
int IniAccessor::ReadInt(const char* key, int def, const char* section) const {
    return plat::GetProfileInt(file_, section ? section : section_, key ? key : "", def);
}

bool IniAccessor::WriteInt(int value, const char* key, const char* section) const {
    // The longest int, "-2147483648", needs 12 bytes with its NUL.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    return plat::WriteProfileString(file_, section ? section : section_, key ? key : "", buf);
}

void IniAccessor::ReadString(std::string& out, const char* key, const char* def, const char* section) const {
    out = plat::GetProfileString(file_, section ? std::string_view(section) : std::string_view(section_),
                                 key ? key : "", def ? def : "", 1000);
}
