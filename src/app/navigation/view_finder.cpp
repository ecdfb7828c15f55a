/*
 * Finds, opens, activates and closes views by document name and brings instruments into them. A
 * name maps to an index in kDocNameClasses and from there to a class name, which is compared with
 * the runtime classes of the registered views; placeholder views are matched through their own
 * class name. Queries call the real view classes directly and fall back to UM_VIEW_QUERY for the
 * rest. GotoStock and GotoStockEx lead to ShowInComView, which remembers the instrument in globals
 * before it reuses or opens the composite view. InstallViewFinder publishes these functions to the
 * other modules.
 */
#include "app/navigation/view_finder.h"

#include <cstring>

#include "controls/frame_hooks.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/market_category_hooks.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "platform/frame.h"
#include "units/layout/com_view2.h"
#include "units/views/com_view.h"
#include "units/views/grid_view.h"

// One shared object made on first use. Its openDocument must be set before a view can be opened by
// name.
NavigationHost& GetNavigationHost() {
    static NavigationHost host;
    return host;
}

// A row's position is the class number that DocClassOf returns and that callers compare with
// nav_class, so rows must not be reordered on their own.
const DocNameClass kDocNameClasses[kDocNameCount] = {
    {"Grid", "CGridView", 130},       {"Txt", "CTxtView", 178},         {"F11Txt", "CF11View", 177},
    {"News", "CNewsView", 179},       {"Com", "CComView", 449},         {"Com2", "CComView2", 448},
    {"His", "CHisView", 332},         {"HomePage", "CHomePageView", 132}, {"WebInfo", "CIEBrowserView", 450},
    {"Cjzx", "CCjzxView", 497},       {"Cjzx2", "CCjzx2View", 498},     {"Jj", "CJJView", 796},
    {"TopFunc", "CTopFuncView", 797}, {"PyWeb", "CPyWebView", 793},     {"Topic", "CTopicView", 333},
    {"Cwzb", "CCwzbView", 499},       {"BKCwzb", "CBKCwzbView", 331},   {"Py", "CPyView", 495},
    {"MultiPy", "CMultiPyView", 496}, {"DBAdv", "CDBAdvView", 334},     {"DBBrowse", "CDBBrowseView", 335},
    {"BKAdv", "CBKAdvView", 330},     {"HGAdv", "CHGAdvView", 343},     {"JJAdv", "CJJAdvView", 336},
    {"DBTool", "CDBToolView", 337},
};

namespace {
// Exact, case-sensitive match; -1 for an unknown name, which FirstViewOfClass accepts and answers
// with null.
int DocIndex(const std::string& docName) {
    for (int i = 0; i < kDocNameCount; ++i)
        if (docName == kDocNameClasses[i].docName) return i;
    return -1;
}

// The placeholders of kinds not built yet carry their document name as class:
// they count as the class of that name.
const char* PlaceholderDocName(const plat::Window* view);
}  // namespace

const char* DocClassName(const std::string& docName) {
    const int i = DocIndex(docName);
    return i >= 0 ? kDocNameClasses[i].className : nullptr;
}

bool ViewIsOfClass(const plat::Window* view, const char* className) {
    if (view == nullptr || className == nullptr) return false;
    // Walks up the base classes, so a view derived from a listed class counts as that class. The
    // placeholder name is tried only when the whole chain fails.
    for (const plat::RuntimeClass* c = view->GetRuntimeClass(); c != nullptr; c = c->base)
        if (c->name != nullptr && std::strcmp(c->name, className) == 0) return true;
    if (const char* doc = PlaceholderDocName(view)) {
        const char* cls = DocClassName(doc);
        return cls != nullptr && std::strcmp(cls, className) == 0;
    }
    return false;
}

// The first matching row wins, so if a view's bases matched several rows, table order would
// decide.
int DocClassOf(const plat::Window* view) {
    if (view == nullptr) return -1;
    for (int i = 0; i < kDocNameCount; ++i)
        if (ViewIsOfClass(view, kDocNameClasses[i].className)) return i;
    return -1;
}

int GetViewKindIcon(const plat::Window* view) {
    int icon = 0;
    // There is no early exit: the last matching row sets the icon, unlike DocClassOf, which takes
    // the first. A view that matches no row gets 0.
    for (const DocNameClass& d : kDocNameClasses)
        if (ViewIsOfClass(view, d.className)) icon = d.icon;
    return icon;
}

int NavViewCount() { return RegisteredViewCount(); }
plat::Window* NavViewAt(int i) { return RegisteredViewAt(i); }
// The current view is handed out only after the validity check; the functions built on this one
// take null as no active view and class -1.
plat::Window* NavActiveView() { return CurrentViewValid() ? CurrentView() : nullptr; }
int NavActiveClass() { return DocClassOf(NavActiveView()); }

plat::Window* FirstViewOfClass(int cls) {
    if (cls < 0 || cls >= kDocNameCount) return nullptr;
    for (int i = 0; i < NavViewCount(); ++i) {
        plat::Window* v = NavViewAt(i);
        if (v != nullptr && ViewIsOfClass(v, kDocNameClasses[cls].className)) return v;
    }
    return nullptr;
}

void ActivateViewFrame(plat::Window* view) {
    auto* v = dynamic_cast<plat::View*>(view);
    if (v == nullptr) return;
    // Only a view inside an MDI child frame can be activated; any other window is left alone
    // without an error.
    if (auto* child = dynamic_cast<plat::MdiChildWnd*>(v->GetParentFrame())) child->MDIActivate();
}

// The new view is taken to be the last one registered, as openDocument returns only success or
// failure. This relies on new views being registered at the end of the list.
plat::Window* OpenViewByDocName(const std::string& docName) {
    const NavigationHost& host = GetNavigationHost();
    if (!host.openDocument || !host.openDocument(docName)) return nullptr;
    const int n = NavViewCount();
    plat::Window* newest = n > 0 ? NavViewAt(n - 1) : nullptr;
    if (newest) ActivateViewFrame(newest);
    return newest;
}

plat::Window* FindOpenView(const std::string& docName) {
    const int cls = DocIndex(docName);
    // The first view in registration order is taken when several of the class are open, not the
    // most recently used.
    plat::Window* v = FirstViewOfClass(cls);
    if (v) ActivateViewFrame(v);
    return v;
}

plat::Window* FindOrOpenView(const std::string& docName) {
    if (plat::Window* v = FindOpenView(docName)) return v;
    return OpenViewByDocName(docName);
}

void CloseOpenView(const std::string& docName) {
    auto* v = dynamic_cast<plat::View*>(FirstViewOfClass(DocIndex(docName)));
    if (v == nullptr) return;
    // Posted rather than sent, so the view still exists when this returns and closes later from
    // the message loop.
    if (plat::FrameWnd* f = v->GetParentFrame()) f->PostMessage(WM_CLOSE);
}

namespace {
const char* PlaceholderDocName(const plat::Window* view) {
    // The placeholder views of the templates answer their document name through
    // their class name "<name>DocView".
    const plat::RuntimeClass* c = view->GetRuntimeClass();
    if (c == nullptr || c->name == nullptr) return nullptr;
    // The returned pointer leads into this buffer and holds only until the next call on the same
    // thread; callers must use or copy it at once.
    static thread_local std::string name;
    name = c->name;
    static constexpr const char kSuffix[] = "DocView";
    // Something must remain before the suffix: "CjzxDocView" has 11 characters and gives "Cjzx",
    // while a bare "DocView" is refused. The remainder must also be a known document name.
    if (name.size() <= sizeof kSuffix - 1 || name.compare(name.size() - (sizeof kSuffix - 1), std::string::npos, kSuffix) != 0)
        return nullptr;
    name.resize(name.size() - (sizeof kSuffix - 1));
    return DocIndex(name) >= 0 ? name.c_str() : nullptr;
}

// A missing or destroyed window answers 0, the same as a view that does not handle the query, so 0
// has to mean "nothing" for each query.
LRESULT Ask(plat::Window* view, WPARAM what, BrowseListArg* arg = nullptr) {
    if (view == nullptr || !view->IsWindow()) return 0;
    return view->SendMessage(UM_VIEW_QUERY, what, reinterpret_cast<LPARAM>(arg));
}

int StockIndex(const char* code, int market) {
    if (g_pStockDataManager == nullptr || code == nullptr || *code == 0) return -1;
    return g_pStockDataManager->GetIndexByCode(code, market);
}
}  // namespace

int ViewCurrentStock(plat::Window* view) {
    if (view == nullptr) return -1;
    if (auto* uv = dynamic_cast<CUnitView*>(view)) return uv->GetCurrentStock();
    if (auto* g = dynamic_cast<CGridView*>(view)) return g->GetCurrentStock();
    // The reply is the index plus one, which keeps index 0 apart from the 0 of an unanswered
    // query: a reply of 6 means index 5, and 0 gives -1.
    const LRESULT r = Ask(view, view_query::kCurrentStock);
    return r > 0 ? static_cast<int>(r - 1) : -1;
}

int ViewPageGroup(plat::Window* view) {
    // The page group is the upper 16 bits of the screen value; other views report it through the
    // query.
    if (auto* c = dynamic_cast<CComView*>(view)) return static_cast<int>(CComView::ScreenOf(c->mode) >> 16);
    return static_cast<int>(Ask(view, view_query::kPageGroup));
}

int ViewHasFreeGridUnit(plat::Window* view) {
    if (auto* c = dynamic_cast<CComView2*>(view)) return c->HasFreeGridUnit();
    return static_cast<int>(Ask(view, view_query::kFreeGridUnit));
}

int ViewHasStockBoundUnit(plat::Window* view) {
    if (auto* c = dynamic_cast<CComView2*>(view)) return c->HasStockBoundUnit();
    return static_cast<int>(Ask(view, view_query::kStockBoundUnit));
}

int ViewBrowseList(plat::Window* view, std::uint16_t* out, int max) {
    if (view == nullptr || out == nullptr || max <= 0) return 0;
    if (auto* c = dynamic_cast<CComView*>(view)) return c->GetBrowseList(out, max);
    if (auto* c = dynamic_cast<CComView2*>(view)) return c->GetGridStockList(out, max);
    if (auto* g = dynamic_cast<CGridView*>(view)) return g->GetStockList(out, max);
    BrowseListArg a;
    a.out = out;
    a.max = max;
    const LRESULT n = Ask(view, view_query::kBrowseList, &a);
    // The reply comes from another view, so it is held within 0 and `max`; the caller can rely on
    // it as the number of entries to read.
    return n < 0 ? 0 : (n > max ? max : static_cast<int>(n));
}

int GetActiveViewStock() { return ViewCurrentStock(NavActiveView()); }

int GetBrowseStockList(std::uint16_t* out, int max) {
    auto browsable = [](int cls) {
        return cls == nav_class::kGrid || cls == nav_class::kCom2 || cls == nav_class::kCom || cls == nav_class::kHis;
    };
    plat::Window* v = NavActiveView();
    // When the active view has no browse list, the first registered view that can have one
    // supplies it. With none open the result is 0 and `out` stays untouched.
    if (!browsable(DocClassOf(v))) {
        v = nullptr;
        for (int i = 0; i < NavViewCount() && v == nullptr; ++i)
            if (browsable(DocClassOf(NavViewAt(i)))) v = NavViewAt(i);
    }
    return v ? ViewBrowseList(v, out, max) : 0;
}

namespace {
// Modes 0 and 2: the browse list becomes the view's, or without one the view
// keeps its list only when it holds the instrument.
void SetComInstrument(plat::Window* com, const char* code, int market, const std::uint16_t* list, int count,
                      int current, const GridListState* state) {
    if (auto* c = dynamic_cast<CComView*>(com)) {
        // A given list replaces the old one together with its position. Without one, a result of 0
        // from LocateInBrowseList means the old list does not hold the instrument, and it is
        // cleared with count -1.
        if (list != nullptr && count > 0) c->SetBrowseList(list, count, current, state);
        else if (c->LocateInBrowseList(market, code) == 0) c->SetBrowseList(nullptr, -1, 0);
        return;
    }
    BrowseListArg a;
    a.code = code;
    a.market = market;
    // The same choice for views reached by message: a list is handed over whole, otherwise the
    // view is only asked to locate the instrument. The argument lives on this stack, which is
    // enough because Ask sends and waits.
    if (list != nullptr && count > 0) {
        a.list = list;
        a.count = count;
        a.current = current;
        a.state = state;
        Ask(com, view_query::kSetBrowseList, &a);
    } else {
        Ask(com, view_query::kLocateStock, &a);
    }
}

void ClearComBrowseList(plat::Window* com) {
    if (auto* c = dynamic_cast<CComView*>(com)) {
        c->SetBrowseList(nullptr, -1, 0);
        return;
    }
    BrowseListArg a;
    // A count of -1 with no list is the sign to clear, as in the direct call above.
    a.count = -1;
    Ask(com, view_query::kSetBrowseList, &a);
}

bool IndexScreen(int page) { return page >= 101 && page <= 119; }
bool LayoutPeriodPage(int page) { return page == 8 || (page >= 801 && page <= 812); }
}  // namespace

// Mode 1 shows a page and leaves the instrument alone, mode 2 shows a page for an instrument, and
// mode 0 shows an instrument without choosing a page. An open "Com" view is reused, otherwise one
// is opened. Without a valid current view nothing happens, not even the globals change.
void ShowInComView(int mode, const char* code, int market, int page, const std::uint16_t* list, int count,
                   int current, const GridListState* state, int returnFlag) {
    if (!CurrentViewValid()) return;
    const bool withCode = code != nullptr && *code != 0;
    if ((mode == 0 || mode == 2) && withCode) {
        // Stored before any view is touched, so the messages below and a newly opened view find
        // the instrument already in place. An empty code keeps the previous one.
        g_ComStockCode = code;
        g_ComStockMarket = market;
    }
    const int activeCls = NavActiveClass();
    // Page 8 and pages 801 to 812 are period pages that an active layout view shows itself, so the
    // user is not moved to "Com".
    if (activeCls == nav_class::kCom2 && mode == 1 && LayoutPeriodPage(page)) {
        if (plat::Window* com2 = FirstViewOfClass(nav_class::kCom2)) {
            com2->SendMessage(UM_CONTAINER_SHOW_STOCK, static_cast<WPARAM>(page));
            return;
        }
    }
    // Local copies, so the instrument set at the end is still this one if handling the messages
    // changes the globals.
    const std::string stockCode = g_ComStockCode;
    const int stockMarket = g_ComStockMarket;
    if (plat::Window* com = FindOpenView("Com")) {
        if (mode == 1) {
            com->SendMessage(UM_CONTAINER_SHOW_STOCK, static_cast<WPARAM>(page));
            // Pages 101 to 119 drop the browse list, so stepping does not go on through a list
            // from the previous page.
            if (IndexScreen(page)) ClearComBrowseList(com);
        } else if (mode == 2) {
            com->SendMessage(UM_SHOW_PAGE_OF_STOCK, static_cast<WPARAM>(page));
            // Page 900 ends here: the view's list is not changed and no activation is noted.
            if (page == 900) return;
        } else {
            // Mode 0 goes to page 501 only when the caller allows it and g_CycleReturn is 2 or 3;
            // otherwise the view shows the remembered instrument in its own way.
            if ((g_CycleReturn == 2 || g_CycleReturn == 3) && returnFlag) com->SendMessage(UM_SHOW_PAGE_OF_STOCK, 501);
            else com->SendMessage(UM_SHOW_PROGRAM_STOCK);
        }
        if (mode != 1) SetComInstrument(com, stockCode.c_str(), stockMarket, list, count, current, state);
        // `activeCls` was read before FindOpenView brought the view to the front, so this tells
        // whether the user really came from another kind of view.
        if (activeCls != nav_class::kCom && GetViewServices().noteActivation) GetViewServices().noteActivation(1, com);
        return;
    }
    // A period page needs a view that is already open, so with none to take it no new "Com" is
    // made.
    if (LayoutPeriodPage(page) && mode != 0) return;
    // Set before opening, so the page number is in place while the new view is being created.
    if (mode == 1 || mode == 2) g_NextComPage = page;
    plat::Window* com = OpenViewByDocName("Com");
    if (com == nullptr) return;
    // Pages from 30000 up are also sent to the finished view, in addition to the stored page
    // number.
    if (page != 900 && page >= 30000 && mode != 0) com->SendMessage(UM_CONTAINER_SHOW_STOCK, static_cast<WPARAM>(page));
    if (mode == 1) {
        if (IndexScreen(page)) ClearComBrowseList(com);
        return;
    }
    // Modes 0 and 2 set the instrument last, once the view exists; mode 1 has returned above.
    SetComInstrument(com, stockCode.c_str(), stockMarket, list, count, current, state);
}

void GotoStock(const char* code, int market, int toIntraday) {
    // The intraday request always goes to the composite view as page 501, even when a layout view
    // could take the instrument.
    if (toIntraday) {
        ShowInComView(2, code, market, 501);
        return;
    }
    plat::Window* v = NavActiveView();
    // A layout view with a unit bound to an instrument takes it in place. If the code is unknown
    // to the data manager, the search falls through to the composite view below.
    if (DocClassOf(v) == nav_class::kCom2 && ViewHasStockBoundUnit(v)) {
        const int idx = StockIndex(code, market);
        if (idx >= 0) {
            if (auto* c2 = dynamic_cast<CComView2*>(v)) {
                c2->SetCurrentStock(static_cast<std::int16_t>(idx), 0);
            } else {
                BrowseListArg a;
                a.code = code;
                a.market = market;
                Ask(v, view_query::kTakeStock, &a);
            }
            return;
        }
    }
    ShowInComView(0, code, market, 0);
}

void GotoStockEx(const InstrumentRecord* record, int market, const std::uint16_t* list, int count, int current,
                 const GridListState* state) {
    if (record == nullptr) return;
    // Copied with a bounded length, as the record's field may lack a closing zero and
    // ShowInComView expects a terminated string.
    const std::string code(record->code, strnlen(record->code, sizeof record->code));
    ShowInComView(0, code.c_str(), market, 0, list, count, current, state);
}

// Lets modules that know only the hook tables reach these functions. It has to run before they use
// the hooks; calling it again merely sets the same entries.
void InstallViewFinder() {
    ViewServices& s = GetViewServices();
    s.findOrOpenView = [](const std::string& name) { return FindOrOpenView(name); };
    s.openViewByDocName = [](const std::string& name) { return OpenViewByDocName(name); };
    s.closeViewByDocName = [](const std::string& name) { CloseOpenView(name); };
    s.gotoStockEx = [](const InstrumentRecord* r, int market, const std::uint16_t* list, int count, int current,
                       const GridListState* state) { GotoStockEx(r, market, list, count, current, state); };
    GetFrameHooks().gotoStock = [](const char* code, int market, int flag) { GotoStock(code, market, flag); };
    GetMarketCategoryHooks().activeViewStock = [] { return GetActiveViewStock(); };
}
