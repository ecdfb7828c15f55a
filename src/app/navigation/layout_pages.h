#pragma once
// The layout page list: one entry for every page file of the program folder's
// "funcs\" (system pages) and of the user folder's "pad\" (user pages). User
// pages get a quick command (".001" .. ".099") and the function number 2000 + j
// of their position j among the user pages; the frame's commands 2100 + j open
// them. Holders keep display or short names across a reload, never positions.
// One instance, g_LayoutPages; UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"
#include "units/layout/layout_catalog.h"

struct LayoutPageEntry : LayoutPageInfo {
    std::string secondName;       // copy of the display name
    std::uint32_t functionKind = 0;
};

inline constexpr int kLayoutPageFunctionBase = 2000;
inline constexpr UINT kCmdOpenUserLayoutPage = 2100;  // + user page

class LayoutPageList : public LayoutPageCatalog {
public:
    int Count() const override { return static_cast<int>(entries.size()); }
    int SystemCount() const override { return systemCount; }
    const LayoutPageInfo* Entry(int index) const override;
    int FirstFreeNumber() const override;
    int FindByName(const std::string& name, int which) const override;
    int FindByShortName(const std::string& shortName, int which) const override;
    void Reload() override;
    bool Remove(int index) override;

    LayoutPageEntry* UserPage(int j);

    std::vector<LayoutPageEntry> entries;
    int systemCount = 0;
};

extern LayoutPageList g_LayoutPages;

// Registers g_LayoutPages as the layout page catalogue.
void InstallLayoutPageList();

// Rebuilds the list: funcs\ as system pages, then pad\ as user pages.
void LoadLayoutPageList();
// Reads "*.sp" of one folder (names in order, any case) into the list.
void LoadLayoutPagesFromDir(const std::string& folder, int kind);
int FindLayoutPage(const std::string& name, int which);
int FindLayoutPageByShortName(const std::string& shortName, int which);
int FirstFreeLayoutCmdNum();
// Three digits with leading zeros ("007"); a number of three digits gives its own.
std::string FormatLayoutCmdNum(int number);
// The number a user page file gets: its CmdNum, else (missing, or held by a user
// page already listed) the first free number; `changed` when it differs from the file's.
int ReadLayoutCmdNum(const std::string& path, bool& changed);
// CmdNum of a file; a negative number writes nothing.
bool WriteLayoutCmdNum(const std::string& path, int number);
bool WriteLayoutName(const std::string& path, const std::string& name);
// Size of a file, 0 when it cannot be opened.
std::uint32_t GetFileSizeByName(const std::string& path);

// The folders of the two kinds, and the file of a user page.
std::string SystemLayoutFolder();
std::string UserLayoutFolder();
std::string UserLayoutFile(const std::string& shortName);
