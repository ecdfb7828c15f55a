#include "app/navigation/layout_pages.h"

#include <cstdio>

#include "core/globals.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "units/layout/layout_file.h"

LayoutPageList g_LayoutPages;

namespace {

constexpr const char* kSection = "DEAFULTGP";
constexpr std::size_t kNameBytes = 49;       // 48 characters
constexpr std::size_t kSwitchBytes = 8;      // 7 characters
constexpr std::size_t kShortNameBytes = 49;

int KindBegin(const LayoutPageList& l, int which) { return which == 1 ? 0 : l.systemCount; }
int KindEnd(const LayoutPageList& l, int which) { return which == 1 ? l.systemCount : l.Count(); }

int ReadSwitch(const std::string& path, const char* key, const char* def) {
    int v = 0;
    return ParseLayoutInt(plat::GetProfileString(path, kSection, key, def, kSwitchBytes), v) ? v : 0;
}

}  // namespace

// ---- The catalogue face -------------------------------------------------------------------

const LayoutPageInfo* LayoutPageList::Entry(int index) const {
    return index >= 0 && index < Count() ? &entries[static_cast<std::size_t>(index)] : nullptr;
}

LayoutPageEntry* LayoutPageList::UserPage(int j) {
    const int i = systemCount + j;
    return j >= 0 && i < Count() ? &entries[static_cast<std::size_t>(i)] : nullptr;
}

int LayoutPageList::FirstFreeNumber() const {
    bool used[100] = {};
    for (int i = systemCount; i < Count(); ++i) {
        const int n = entries[static_cast<std::size_t>(i)].number;
        if (n >= 1 && n <= 99) used[n] = true;
    }
    for (int n = 1; n <= 99; ++n)
        if (!used[n]) return n;
    return 0;
}

int LayoutPageList::FindByName(const std::string& name, int which) const {
    for (int i = KindBegin(*this, which); i < KindEnd(*this, which); ++i)
        if (plat::EqualsNoCase(entries[static_cast<std::size_t>(i)].displayName, name)) return i;
    return -1;
}

int LayoutPageList::FindByShortName(const std::string& shortName, int which) const {
    for (int i = KindBegin(*this, which); i < KindEnd(*this, which); ++i)
        if (plat::EqualsNoCase(entries[static_cast<std::size_t>(i)].shortName, shortName)) return i;
    return -1;
}

void LayoutPageList::Reload() { LoadLayoutPageList(); }

bool LayoutPageList::Remove(int index) {
    if (index < 0 || index >= Count()) return false;
    entries.erase(entries.begin() + index);
    if (index < systemCount) --systemCount;
    for (int j = 0; systemCount + j < Count(); ++j)
        entries[static_cast<std::size_t>(systemCount + j)].functionNumber = kLayoutPageFunctionBase + j;
    return true;
}

void InstallLayoutPageList() { SetLayoutPageCatalog(&g_LayoutPages); }

// ---- Files --------------------------------------------------------------------------------

std::string SystemLayoutFolder() { return plat::JoinPath(g_AppPath, "funcs\\"); }
std::string UserLayoutFolder() { return plat::JoinPath(g_HomePath, "pad\\"); }
std::string UserLayoutFile(const std::string& shortName) { return UserLayoutFolder() + shortName + ".sp"; }

std::string FormatLayoutCmdNum(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", number);
    return text;
}

int FirstFreeLayoutCmdNum() { return g_LayoutPages.FirstFreeNumber(); }
int FindLayoutPage(const std::string& name, int which) { return g_LayoutPages.FindByName(name, which); }
int FindLayoutPageByShortName(const std::string& shortName, int which) {
    return g_LayoutPages.FindByShortName(shortName, which);
}

int ReadLayoutCmdNum(const std::string& path, bool& changed) {
    const std::optional<std::string> text = plat::FindProfileString(path, kSection, "CmdNum");
    int fileNumber = 0;
    const bool has = text && ParseLayoutInt(*text, fileNumber);
    int number = has ? fileNumber : g_LayoutPages.FirstFreeNumber();
    for (int i = g_LayoutPages.systemCount; i < g_LayoutPages.Count(); ++i)
        if (g_LayoutPages.entries[static_cast<std::size_t>(i)].number == number) {
            number = g_LayoutPages.FirstFreeNumber();
            break;
        }
    changed = !has || number != fileNumber;
    return number;
}

bool WriteLayoutCmdNum(const std::string& path, int number) {
    if (number < 0) return false;
    return plat::WriteProfileString(path, kSection, "CmdNum", std::to_string(number));
}

bool WriteLayoutName(const std::string& path, const std::string& name) {
    return plat::WriteProfileString(path, kSection, "Name", name);
}

std::uint32_t GetFileSizeByName(const std::string& path) {
    std::FILE* f = plat::OpenFile(path, "rb");
    if (!f) return 0;
    std::fclose(f);
    const std::int64_t size = plat::FileSize(path);
    return size > 0 ? static_cast<std::uint32_t>(size) : 0;
}

// ---- Loading ------------------------------------------------------------------------------

void LoadLayoutPagesFromDir(const std::string& folder, int kind) {
    LayoutPageList& list = g_LayoutPages;
    const int begin = kind == 1 ? 0 : list.systemCount;
    const int limit = begin + kMaxLayoutPagesPerKind;
    for (const plat::FoundEntry& f : plat::FindFiles(plat::WithTrailingSlash(folder) + "*.sp")) {
        if (list.Count() >= limit) break;
        if (f.name.size() <= 3) continue;
        LayoutPageEntry e;
        e.shortName = plat::Utf8CutToGbkBytes(f.name.substr(0, f.name.size() - 3), kShortNameBytes);
        if (e.shortName.empty()) continue;
        const std::string path = plat::WithTrailingSlash(folder) + f.name;
        e.displayName = plat::GetProfileString(path, kSection, "Name", "", kNameBytes);
        if (e.displayName.empty()) e.displayName = e.shortName;
        e.secondName = e.displayName;
        e.kind = kind;
        e.showFlag = ReadSwitch(path, "ShowShortCut", "1");
        e.inputSwitch = ReadSwitch(path, "KeyGuyToExtern", "0");
        if (kind == 1) {
            e.number = plat::GetProfileInt(path, kSection, "CmdNum", 0);
        } else {
            bool changed = false;
            e.number = ReadLayoutCmdNum(path, changed);
            if (changed) WriteLayoutCmdNum(path, e.number);
            e.quickCommand = "." + FormatLayoutCmdNum(e.number);
        }
        // In front of the first entry of the kind with a greater number.
        auto at = list.entries.end();
        for (auto it = list.entries.begin() + begin; it != list.entries.end(); ++it)
            if (it->number > e.number) {
                at = it;
                break;
            }
        list.entries.insert(at, std::move(e));
    }
}

void LoadLayoutPageList() {
    LayoutPageList& list = g_LayoutPages;
    list.entries.clear();
    list.systemCount = 0;
    LoadLayoutPagesFromDir(SystemLayoutFolder(), 1);
    list.systemCount = list.Count();
    LoadLayoutPagesFromDir(UserLayoutFolder(), 0);
    for (int j = 0; list.systemCount + j < list.Count(); ++j)
        list.entries[static_cast<std::size_t>(list.systemCount + j)].functionNumber = kLayoutPageFunctionBase + j;
}
