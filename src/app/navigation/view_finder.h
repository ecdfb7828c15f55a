#pragma once
// Views reached by document name ("Grid", "Com", "Com2" ...) and the operations
// on the active view: its instrument, its browse list, and showing an instrument
// or a page in the composite view. The registry itself is the frame's (read
// through GetViewServices()); new views come from the document templates, which
// the frame opens through the navigation host below.
//
// Views of classes this folder does not know (the placeholders of kinds not
// built yet, outside modules' views) answer UM_VIEW_QUERY; the composite, custom-
// layout and grid views are asked directly.
#include <cstdint>
#include <functional>
#include <string>

#include "core/grid_list_state.h"
#include "platform/types.h"

namespace plat {
class Window;
}
struct InstrumentRecord;

// What navigation asks of the frame that holds the document templates.
struct NavigationHost {
    // Opens a new document of the name in its own child frame; false when no
    // template has the name or the view could not be made.
    std::function<bool(const std::string& docName)> openDocument;
};
NavigationHost& GetNavigationHost();

// The view classes of the document names, in the registry's test order.
inline constexpr int kDocNameCount = 25;
struct DocNameClass {
    const char* docName;
    const char* className;
    int icon;  // the view switcher's icon
};
extern const DocNameClass kDocNameClasses[kDocNameCount];
// The class name of a document name (exact case), null for a name not in the table.
const char* DocClassName(const std::string& docName);
// True when the view's runtime class, or one of its bases, has the name.
bool ViewIsOfClass(const plat::Window* view, const char* className);
// Index in kDocNameClasses of the first class the view belongs to, -1 none.
int DocClassOf(const plat::Window* view);
// The icon of the view switcher: the last class of the table that matches, 0 none.
int GetViewKindIcon(const plat::Window* view);

// Class indexes used by navigation (positions in kDocNameClasses).
namespace nav_class {
inline constexpr int kGrid = 0, kTxt = 1, kF11 = 2, kNews = 3, kCom = 4, kCom2 = 5, kHis = 6, kHomePage = 7;
inline constexpr int kWebInfo = 8, kCjzx = 9, kCjzx2 = 10, kJj = 11, kTopFunc = 12, kTopic = 14;
}  // namespace nav_class

// The registry through the views' services.
int NavViewCount();
plat::Window* NavViewAt(int i);
plat::Window* NavActiveView();  // null unless the current view is valid
int NavActiveClass();           // DocClassOf(NavActiveView())

// ---- Views by document name ----
// A new document of the name from its template; the newest registered view is
// activated and returned. Null when no template has the name.
plat::Window* OpenViewByDocName(const std::string& docName);
// The first registered view of the name's class, activated; null when none or
// for a name not in the table.
plat::Window* FindOpenView(const std::string& docName);
// The same without activating it.
plat::Window* FirstViewOfClass(int cls);
plat::Window* FindOrOpenView(const std::string& docName);
// WM_CLOSE to the frame of the first registered view of the name's class.
void CloseOpenView(const std::string& docName);
// Activates the child frame of a view.
void ActivateViewFrame(plat::Window* view);

// ---- What a view answers ----
// UM_VIEW_QUERY (wParam a question below, lParam its argument) for views of
// classes navigation does not call directly.
inline constexpr UINT UM_VIEW_QUERY = 0x1C20;
namespace view_query {
inline constexpr WPARAM kCurrentStock = 1;    // answer: running index + 1, 0 none
inline constexpr WPARAM kPageGroup = 2;       // answer: the composite view's screen group (1 intraday, 2 analysis ...)
inline constexpr WPARAM kFreeGridUnit = 3;    // answer: 1 when a quote-grid unit is free of a category
inline constexpr WPARAM kBrowseList = 4;      // lParam BrowseListArg*: filled; answer the count
inline constexpr WPARAM kSetBrowseList = 5;   // lParam BrowseListArg*: the view takes it
inline constexpr WPARAM kLocateStock = 6;     // lParam BrowseListArg* (code, market): keep or drop the list
inline constexpr WPARAM kSwitchChartPage = 7; // the custom-layout view's F5
inline constexpr WPARAM kStockBoundUnit = 8;  // answer: 1 when a unit follows the instrument
inline constexpr WPARAM kTakeStock = 9;       // lParam BrowseListArg* (code, market): answer 1 when taken
}  // namespace view_query
struct BrowseListArg {
    std::uint16_t* out = nullptr;        // kBrowseList: where to write
    const std::uint16_t* list = nullptr; // kSetBrowseList: the list (null with count -1: none)
    int max = 0;
    int count = 0;
    int current = 0;
    const GridListState* state = nullptr;
    const char* code = nullptr;
    int market = 0;
};

int ViewCurrentStock(plat::Window* view);
int ViewPageGroup(plat::Window* view);
int ViewHasFreeGridUnit(plat::Window* view);
int ViewHasStockBoundUnit(plat::Window* view);
int ViewBrowseList(plat::Window* view, std::uint16_t* out, int max);

// ---- The active view ----
// Running index of the active view's instrument, -1 when none.
int GetActiveViewStock();
// The list Page Up / Page Down step through: the active view's when it is a
// grid, layout, composite or history view, else the first registered one's.
int GetBrowseStockList(std::uint16_t* out, int max);

// Shows an instrument (mode 0), a page (1) or both (2) in the composite view.
// list/count/current/state: a browse list for the instrument (count 0 none).
void ShowInComView(int mode, const char* code, int market, int page, const std::uint16_t* list = nullptr,
                   int count = 0, int current = 0, const GridListState* state = nullptr, int returnFlag = 0);
// toIntraday: page 501 in the composite view; otherwise a layout view with an
// instrument-bound unit takes it, else the composite view.
void GotoStock(const char* code, int market, int toIntraday);
void GotoStockEx(const InstrumentRecord* record, int market, const std::uint16_t* list, int count, int current,
                 const GridListState* state);

// Registers the operations above as the views' and the frame hooks' services
// (switchView is the view switch's, installed with it).
void InstallViewFinder();
