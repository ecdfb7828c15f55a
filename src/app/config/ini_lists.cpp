#include "app/config/ini_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/globals.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"

ShortcutMap g_Shortcuts;

namespace {

// The text before its first byte below 32 (UTF-8 keeps every byte below 0x80 as
// it is in GBK, so cutting here is the same as cutting the GBK form).
std::string CutAtControl(std::string s) {
    const auto it = std::find_if(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
    s.erase(it, s.end());
    return s;
}

std::string Numbered(const std::string& prefix, const char* form, int n) {
    char b[16];
    std::snprintf(b, sizeof b, form, n);
    return prefix + b;
}

}  // namespace

int ReadIniList(std::vector<std::string>& items, const std::string& itemPrefix, const std::string& section,
                int maxCount, const std::string& countKey, const std::string& file) {
    items.clear();
    if (maxCount < 1) return 0;
    int count = plat::GetProfileInt(file, section, countKey, 0);
    if (count < 1 || count > maxCount) count = maxCount;
    for (int n = 1; n <= count; ++n) {
        std::string item = plat::GetProfileString(file, section, Numbered(itemPrefix, "%02d", n), "", 30);
        if (item.empty()) item = plat::GetProfileString(file, section, Numbered(itemPrefix, "%d", n), "", 30);
        items.push_back(CutAtControl(std::move(item)));
    }
    return count;
}

bool WriteIniList(const std::vector<std::string>& items, const std::string& itemPrefix, const std::string& section,
                  int count, const std::string& countKey, const std::string& file) {
    plat::ProfileWriteSession s(file);
    bool ok = s.WriteString(section, countKey, Numbered("", "%02d", count < 0 ? 0 : count));
    for (int n = 1; ok && n <= count; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        ok = s.WriteString(section, Numbered(itemPrefix, "%02d", n), i < items.size() ? items[i] : std::string());
    }
    return ok && s.Commit();
}

bool GbkKeyLess::operator()(const std::string& a, const std::string& b) const {
    if (plat::IsAscii(a) && plat::IsAscii(b)) return a < b;
    return plat::Utf8ToGbk(a) < plat::Utf8ToGbk(b);
}

std::string ShortcutFile() { return g_HomePath + "shortcut.dat"; }

void LoadShortcuts() {
    g_Shortcuts.clear();
    std::string bytes;
    if (!plat::ReadWholeFile(ShortcutFile(), bytes)) return;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // A line as a 255-byte line buffer takes it: up to its line end, at most 254 bytes.
        std::size_t len = std::min<std::size_t>(254, bytes.size() - pos);
        const std::size_t nl = bytes.find('\n', pos);
        if (nl != std::string::npos && nl - pos + 1 <= len) len = nl - pos + 1;
        std::string line = bytes.substr(pos, len);
        pos += len;
        if (line.size() <= 4) continue;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        std::vector<std::string> fields;
        std::size_t start = 0;
        while (fields.size() < 4) {
            const std::size_t cut = line.find_first_of(",|", start);
            if (cut == std::string::npos || fields.size() == 3) {
                fields.push_back(line.substr(start));
                break;
            }
            fields.push_back(line.substr(start, cut - start));
            start = cut + 1;
        }
        if (fields.size() < 3 || fields[0].empty() || fields[2].empty()) continue;
        ShortcutTarget t;
        t.market = static_cast<std::uint8_t>(std::atoi(fields[1].c_str()));
        std::memcpy(t.code, fields[2].data(), std::min<std::size_t>(6, fields[2].size()));
        g_Shortcuts[plat::GbkToUtf8(fields[0])] = t;
    }
}

bool SaveShortcuts(std::string* error) {
    std::string out;
    for (const auto& [key, t] : g_Shortcuts) {
        char code[7] = {};
        std::memcpy(code, t.code, 6);
        out += plat::Utf8ToGbk(key) + "," + std::to_string(static_cast<int>(static_cast<std::int8_t>(t.market))) + "," +
               code + "\r\n";
    }
    return plat::WriteFileReplace(ShortcutFile(), out, error);
}
