#pragma once
// The program-wide catalogue of layout pages as the custom-layout view and the
// save dialog see it. The page list of the application (app/navigation) owns the
// entries and registers itself at start-up; until it does, the catalogue is
// empty: no page, every quick-command number free.
#include <string>

// One page. Kind 1 is a system page (program folder "funcs\"), 0 a user page
// (user folder "pad\").
struct LayoutPageInfo {
    std::string shortName;     // file name without ".sp"
    std::string displayName;   // Name of the file, else the short name
    int kind = 0;
    int showFlag = 1;          // ShowShortCut
    int inputSwitch = 0;       // KeyGuyToExtern
    std::string quickCommand;  // ".007"; empty for system pages
    int functionNumber = 0;    // 2000 + position among the user pages; 0 for system pages
    int number = 0;            // CmdNum
};

inline constexpr int kMaxLayoutPagesPerKind = 100;

class LayoutPageCatalog {
public:
    virtual ~LayoutPageCatalog() = default;
    // System pages first (0 .. SystemCount() - 1), then the user pages.
    virtual int Count() const = 0;
    virtual int SystemCount() const = 0;
    // Null outside 0 .. Count() - 1.
    virtual const LayoutPageInfo* Entry(int index) const = 0;
    // The smallest number 1 .. 99 no user page has; 0 when all are taken.
    virtual int FirstFreeNumber() const = 0;
    // Index (in the whole list) of the page of that display name (or short
    // name), compared without case, searched among the system pages (which 1)
    // or the user pages (other values); -1 when absent.
    virtual int FindByName(const std::string& name, int which) const = 0;
    virtual int FindByShortName(const std::string& shortName, int which) const = 0;
    // Rebuilds the list from the folders.
    virtual void Reload() = 0;
    // Drops an entry (its file stays); false outside the list.
    virtual bool Remove(int index) = 0;

    int UserCount() const { return Count() - SystemCount(); }
};

// The registered catalogue, or an empty one.
LayoutPageCatalog& GetLayoutPageCatalog();
// Registers the catalogue (it stays the caller's); null goes back to the empty one.
void SetLayoutPageCatalog(LayoutPageCatalog* catalog);
