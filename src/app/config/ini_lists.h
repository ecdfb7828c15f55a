#pragma once
// Numbered string lists in ini files, and the user's instrument shortcut
// strings ("shortcut.dat" of the user folder).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Reads countKey of the section (a count outside 1..maxCount reads as
// maxCount), then for n = 1..count the item itemPrefix + "%02d" (at most 29
// bytes), or itemPrefix + "%d" when that is empty. Each item ends before its
// first byte below 32. `items` gets every slot, empty ones included; returns
// their number.
int ReadIniList(std::vector<std::string>& items, const std::string& itemPrefix, const std::string& section,
                int maxCount, const std::string& countKey, const std::string& file);

// Writes countKey = count ("%02d") and itemPrefix + "%02d" = item for n =
// 1..count (missing items as empty texts), rewriting the file once. False when
// it cannot be written.
bool WriteIniList(const std::vector<std::string>& items, const std::string& itemPrefix, const std::string& section,
                  int count, const std::string& countKey, const std::string& file);

#pragma pack(push, 1)
struct ShortcutTarget {
    std::uint8_t market = 0;
    char code[7] = {};  // six characters and a spare byte (NUL)
};
#pragma pack(pop)
static_assert(sizeof(ShortcutTarget) == 8);

// Keys in the order of their GBK bytes (the file's order).
struct GbkKeyLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using ShortcutMap = std::map<std::string, ShortcutTarget, GbkKeyLess>;
extern ShortcutMap g_Shortcuts;

// g_HomePath + "shortcut.dat".
std::string ShortcutFile();

// Empties the map and reads the file: lines of at most 254 bytes; a line of more
// than 4 bytes (its line end included) is split at "," or "|" into up to 4
// fields: key, market (decimal), code (its first 6 characters). A later line of
// the same key replaces the earlier one. Lines without a key or a code are
// skipped. A missing file leaves the map empty.
void LoadShortcuts();

// Rewrites the file (also when the map is empty) with "%s,%d,%s\r\n" per entry
// in key order (the market as a signed byte). False when it cannot be written.
bool SaveShortcuts(std::string* error = nullptr);
