#include "platform/userstore.h"

#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/secret.h"
#include "platform/text.h"

namespace plat {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr std::string_view kDefaultValueName = "@";

enum class Field { kName, kValue };

// Turns any text into one that the profile file keeps exactly: no line ends, no
// blanks at the ends, no quotes to strip, no characters lost to GBK, and for names
// nothing the line structure gives a meaning to.
std::string Escape(std::string_view s, Field field) {
    if (field == Field::kName && s.empty()) return std::string(kDefaultValueName);
    bool keepNonAscii = IsAscii(s) || GbkToUtf8(Utf8ToGbk(s)) == s;
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        bool esc = b == '%' || b < 0x20 || b == 0x7F || b == '"' || b == '\'' || (b >= 0x80 && !keepNonAscii) ||
                   (b == ' ' && (i == 0 || i + 1 == s.size()));
        if (field == Field::kName)
            esc = esc || b == '=' || b == '[' || b == ']' || b == ';' || b == '\\' || b == '/' || b == '@';
        if (esc) {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A '%' that does not start a valid escape (a hand-edited file) stays as it is.
std::string Unescape(std::string_view s, Field field) {
    if (field == Field::kName && s == kDefaultValueName) return {};
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

struct Root {
    const char* name;
    const char* alias;
};
constexpr Root kRoots[] = {
    {"HKEY_CURRENT_USER", "HKCU"},
    {"HKEY_LOCAL_MACHINE", "HKLM"},
    {"HKEY_CLASSES_ROOT", "HKCR"},
};

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

}  // namespace

std::optional<std::string> UserStore::CanonicalKey(std::string_view keyPath) {
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i <= keyPath.size()) {
        std::size_t j = keyPath.find_first_of("\\/", i);
        if (j == std::string_view::npos) j = keyPath.size();
        if (j > i) parts.push_back(keyPath.substr(i, j - i));
        i = j + 1;
    }
    if (parts.empty()) return std::nullopt;
    std::string out = kRoots[0].name;
    std::size_t first = 0;
    if (StartsWithNoCase(parts[0], "HKEY_") || EqualsNoCase(parts[0], "HKCU") || EqualsNoCase(parts[0], "HKLM") ||
        EqualsNoCase(parts[0], "HKCR")) {
        const Root* found = nullptr;
        for (const auto& r : kRoots)
            if (EqualsNoCase(parts[0], r.name) || EqualsNoCase(parts[0], r.alias)) found = &r;
        if (!found) return std::nullopt;
        out = found->name;
        first = 1;
    }
    for (std::size_t k = first; k < parts.size(); ++k) {
        out += '\\';
        out += Escape(parts[k], Field::kName);
    }
    return out;
}

void UserStore::SetFolder(std::string userFolder) {
    std::lock_guard<std::mutex> lock(mutex_);
    folder_ = WithTrailingSlash(std::move(userFolder));
}

std::string UserStore::Folder() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return folder_;
}

std::string UserStore::FilePath() const {
    std::string f = Folder();
    return f.empty() ? std::string() : f + kUserStoreFileName;
}

std::optional<std::string> UserStore::Get(std::string_view keyPath, std::string_view name) const {
    auto key = CanonicalKey(keyPath);
    std::string file = FilePath();
    if (!key || file.empty()) return std::nullopt;
    auto v = FindProfileString(file, *key, Escape(name, Field::kName));
    if (!v) return std::nullopt;
    return Unescape(*v, Field::kValue);
}

bool UserStore::Set(std::string_view keyPath, std::string_view name, std::string_view value) {
    auto key = CanonicalKey(keyPath);
    std::string file = FilePath();
    if (!key || file.empty()) return false;
    return WriteProfileString(file, *key, Escape(name, Field::kName), Escape(value, Field::kValue));
}

bool UserStore::Delete(std::string_view keyPath, std::string_view name) {
    auto key = CanonicalKey(keyPath);
    std::string file = FilePath();
    if (!key || file.empty()) return false;
    return WriteProfileString(file, *key, Escape(name, Field::kName), nullptr);
}

bool UserStore::DeleteKey(std::string_view keyPath) {
    auto key = CanonicalKey(keyPath);
    std::string file = FilePath();
    if (!key || file.empty()) return false;
    bool ok = true;
    std::string below = *key + '\\';
    for (const auto& s : GetProfileSectionNames(file))
        if (EqualsNoCase(s, *key) || StartsWithNoCase(s, below)) ok = DeleteProfileSection(file, s) && ok;
    return ok;
}

std::vector<std::string> UserStore::ValueNames(std::string_view keyPath) const {
    std::vector<std::string> out;
    auto key = CanonicalKey(keyPath);
    std::string file = FilePath();
    if (!key || file.empty()) return out;
    for (const auto& [k, v] : GetProfileSection(file, *key)) out.push_back(Unescape(k, Field::kName));
    return out;
}

std::vector<std::string> UserStore::SubKeyNames(std::string_view keyPath) const {
    std::vector<std::string> out;
    auto key = CanonicalKey(keyPath);
    std::string file = FilePath();
    if (!key || file.empty()) return out;
    std::string below = *key + '\\';
    for (const auto& s : GetProfileSectionNames(file)) {
        if (!StartsWithNoCase(s, below)) continue;
        std::string_view rest = std::string_view(s).substr(below.size());
        std::string child = Unescape(rest.substr(0, rest.find('\\')), Field::kName);
        bool seen = false;
        for (const auto& c : out) seen = seen || EqualsNoCase(c, child);
        if (!seen) out.push_back(std::move(child));
    }
    return out;
}

bool UserStore::SetProtected(std::string_view keyPath, std::string_view name, std::string_view plain) {
    std::string folder = Folder();
    if (folder.empty() || !CanonicalKey(keyPath)) return false;
    std::string form = ProtectSecret(folder, plain);
    if (form.empty()) return false;
    return Set(keyPath, name, form);
}

ProtectedValue UserStore::GetProtected(std::string_view keyPath, std::string_view name) const {
    ProtectedValue r;
    auto raw = Get(keyPath, name);
    if (!raw) return r;
    if (!IsProtectedForm(*raw)) {
        r.state = ProtectedState::kNotProtected;
        r.text = std::move(*raw);
        return r;
    }
    if (auto plain = UnprotectSecret(Folder(), *raw)) {
        r.state = ProtectedState::kProtected;
        r.text = std::move(*plain);
    } else {
        r.state = ProtectedState::kDamaged;
    }
    return r;
}

UserStore& TheUserStore() {
    static UserStore store;
    return store;
}

}  // namespace plat
