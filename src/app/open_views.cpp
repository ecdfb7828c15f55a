/*
 * Keeps the list of open views with a back/forward history of their activations, and fills the
 * scheme's colour and font record. InstallFrameViewServices connects the registry to the view
 * services: registering, activating or removing a view there updates g_OpenViews first and then
 * g_pActiveComView. AddView and NoteActivation both end in PushHistory, which writes the history
 * step; GoBack and GoForward pick an earlier or later step and hand it to Activate. Stored
 * pointers can outlive their views, so Activate and CurrentView go through IsLive, which compares
 * pointers and handles without touching the object.
 */
#include "app/open_views.h"

#include <algorithm>
#include <cstring>

#include "controls/color_table.h"
#include "controls/ui_options.h"
#include "core/user_options.h"
#include "platform/frame.h"
#include "core/view_services.h"
#include "platform/text.h"

OpenViewRegistry g_OpenViews;
int g_Closing = 0;
plat::Window* g_pActiveComView = nullptr;
std::string g_ActiveViewTitle;
int g_SwitchingLayoutPage = 0;
void (*g_RepaintStatusQuotes)() = nullptr;

// The position in this table is also the index into counters_, and FollowActiveComView tests
// positions 4 and 5 by number, so reordering the names changes both. The names must match the
// runtime class names exactly.
const char* const kViewClassNames[kViewClassCount] = {
    "CGridView",   "CTxtView",   "CF11View",      "CNewsView",  "CComView",     "CComView2",  "CHisView",
    "CHomePageView", "CIEBrowserView", "CCjzxView", "CCjzx2View", "CJJView",     "CTopFuncView", "CPyWebView",
    "CTopicView",  "CCwzbView",  "CBKCwzbView",   "CPyView",    "CMultiPyView", "CDBAdvView", "CDBBrowseView",
    "CBKAdvView",  "CHGAdvView", "CJJAdvView",    "CDBToolView"};

namespace {
bool BelongsTo(const plat::Window* view, const char* name) {
    for (const plat::RuntimeClass* c = view->GetRuntimeClass(); c != nullptr; c = c->base)
        if (c->name != nullptr && std::strcmp(c->name, name) == 0) return true;
    return false;
}
}  // namespace

// Base classes count too, so a view that derives from two listed classes gets the index of the one
// listed first.
int ViewClassIndex(const plat::Window* view) {
    if (view == nullptr) return -1;
    for (int i = 0; i < kViewClassCount; ++i)
        if (BelongsTo(view, kViewClassNames[i])) return i;
    return -1;
}

void OpenViewRegistry::AddView(const std::string& title, plat::Window* view) {
    if (frozen_ || view == nullptr) return;
    // Pointer and handle must both match: a new view allocated at the address of an earlier one
    // has another handle and gets its own entry.
    const bool known = std::any_of(entries_.begin(), entries_.end(), [view](const Entry& e) {
        return e.view == view && e.hwnd == view->GetSafeHwnd();
    });
    if (!known) {
        entries_.push_back(Entry{view, view->GetSafeHwnd(), title});
        const int cls = ViewClassIndex(view);
        if (cls >= 0) ++counters_[static_cast<std::size_t>(cls)];
    }
    PushHistory(view);
}

void OpenViewRegistry::RemoveView(plat::Window* view) {
    if (frozen_ || view == nullptr) return;
    const auto it = std::find_if(entries_.begin(), entries_.end(), [view](const Entry& e) { return e.view == view; });
    if (it == entries_.end()) return;
    // The view may be half destroyed: its class is still readable from its object.
    const int cls = ViewClassIndex(view);
    if (cls >= 0 && counters_[static_cast<std::size_t>(cls)] > 0) --counters_[static_cast<std::size_t>(cls)];
    entries_.erase(it);
    // The slots are nulled rather than erased, so position_ and historyLength_ stay valid; GoBack
    // and GoForward step over null slots.
    std::replace(history_.begin(), history_.end(), view, static_cast<plat::Window*>(nullptr));
    if (previous_ == view || current_ == view) {
        previous_ = nullptr;
        current_ = nullptr;
    }
}

void OpenViewRegistry::SetViewTitle(const std::string& title, plat::Window* view) {
    if (frozen_) return;
    for (Entry& e : entries_)
        if (e.view == view) e.title = title;
}

void OpenViewRegistry::NoteActivation(int activate, plat::Window* view) {
    if (frozen_ || !activate || view == nullptr) return;
    PushHistory(view);
}

int OpenViewRegistry::PushHistory(plat::Window* view) {
    const int before = static_cast<int>(historyLength_);
    if (frozen_) return before;
    // Without a current view, or when the current one is reported again, the position stays and
    // its slot is rewritten. That is how the first view lands in slot 0.
    if (current_ != nullptr && current_ != view) {
        previous_ = current_;
        // A new step cuts off everything after it. With A, B, C in slots 0 to 2 and the position
        // back on B (1), opening D writes slot 2 and sets the length to 3, so C is gone. After
        // slot 2999 the position wraps to 0 and the length restarts at 1. While Activate is
        // navigating, both stay as they are, which keeps the forward steps.
        if (!navigating_) {
            position_ = (position_ + 1) % kHistorySize;
            historyLength_ = position_ + 1;
        }
    }
    history_[position_] = view;
    current_ = view;
    if (historyLength_ == 0) historyLength_ = 1;
    navigating_ = 0;
    return before;
}

bool OpenViewRegistry::Activate(std::uint32_t slot) {
    plat::Window* v = history_[slot];
    // Checked before anything changes, so a refused step leaves the position where it was.
    if (!IsLive(v)) return false;
    position_ = slot;
    navigating_ = 1;
    auto* view = dynamic_cast<plat::View*>(v);
    plat::FrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    if (auto* child = dynamic_cast<plat::MdiChildWnd*>(frame)) child->MDIActivate();
    // The activation is synchronous: when it recorded nothing (the view was the
    // active one already) the flag must not stay for the next activation.
    navigating_ = 0;
    // Still different when no activation was recorded, for instance because the frame is not an
    // MDI child or the registry is frozen; the current view is then moved by hand.
    if (current_ != v) {
        previous_ = current_;
        current_ = v;
    }
    return true;
}

// Tries the nearest filled slot below the position and no further: from position 3 with slot 2
// null, slot 1 decides the result, even if its view is no longer live.
bool OpenViewRegistry::GoBack() {
    if (position_ < 1) return false;
    for (std::uint32_t s = position_; s-- > 0;)
        if (history_[s] != nullptr) return Activate(s);
    return false;
}

bool OpenViewRegistry::GoForward() {
    if (position_ >= kHistorySize) return false;
    for (std::uint32_t s = position_ + 1; s < historyLength_ && s < kHistorySize; ++s)
        if (history_[s] != nullptr) return Activate(s);
    return false;
}

// With no entries left IsLive fails for every pointer, so CurrentView returns null and the history
// cannot be walked until views are added again.
void OpenViewRegistry::Clear() { entries_.clear(); }

void OpenViewRegistry::Reset() {
    entries_.clear();
    counters_.fill(0);
    std::fill(history_.begin(), history_.end(), nullptr);
    historyLength_ = position_ = 0;
    current_ = previous_ = nullptr;
    navigating_ = frozen_ = 0;
}

plat::Window* OpenViewRegistry::GetAt(int i) const {
    if (i < 0 || i >= GetCount()) return nullptr;
    const Entry& e = entries_[static_cast<std::size_t>(i)];
    // The handle outlives the window: only a live handle vouches for the pointer.
    return e.hwnd != nullptr && plat::Window::FromHandle(e.hwnd) == e.view ? e.view : nullptr;
}

// Unlike GetAt, this still answers for an entry whose window is gone.
std::string OpenViewRegistry::TitleAt(int i) const {
    return i >= 0 && i < GetCount() ? entries_[static_cast<std::size_t>(i)].title : std::string();
}

bool OpenViewRegistry::IsLive(const plat::Window* view) const {
    if (view == nullptr) return false;
    for (int i = 0; i < GetCount(); ++i)
        if (entries_[static_cast<std::size_t>(i)].view == view && GetAt(i) != nullptr) return true;
    return false;
}

int IsCurrentViewValid() {
    return g_MainFrameReady && !g_Closing && g_OpenViews.GetCount() > 0 && g_OpenViews.CurrentView() != nullptr ? 1
                                                                                                             : 0;
}

void SetActiveViewInfo(const std::string&, const std::string& title, const std::string&) {
    if (!g_MainFrameReady || g_SwitchingLayoutPage) return;
    // A Chinese character takes two bytes in GBK, so a title of six such characters keeps five.
    g_ActiveViewTitle = plat::Utf8CutToGbkBytes(title, 10);
    if (g_RepaintStatusQuotes) g_RepaintStatusQuotes();
}

const COLORREF kPiePalette[11] = {RGB(255, 0, 0),   RGB(0, 192, 0),   RGB(0, 0, 255),   RGB(255, 255, 0),
                                  RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 128, 0), RGB(128, 0, 255),
                                  RGB(0, 128, 128), RGB(128, 128, 0), RGB(192, 192, 192)};

// The record is filled strictly in order: 21 scheme words, one fixed navy, 7 more scheme words and
// the 11 palette colours make 40, exactly kSchemeColorWords. Nothing checks n, so a word added to
// one list must be taken from another.
void GetSchemeColors(COLORREF (&colors)[kSchemeColorWords], SchemeFontEntry (&fonts)[3], std::uint16_t (&extra)[3]) {
    static constexpr int kWords[21] = {0, 0, 9, 1, 2, 3, 4, 6, 5, 30, 7, 10, 29, 22, 23, 24, 25, 31, 32, 34, 32};
    static constexpr int kWordsAfter[7] = {26, 34, 26, 30, 3, 30, 31};
    int n = 0;
    for (int w : kWords) colors[n++] = g_CurrentSchemeColors[w];
    colors[n++] = RGB(0, 0, 128);
    for (int w : kWordsAfter) colors[n++] = g_CurrentSchemeColors[w];
    for (COLORREF c : kPiePalette) colors[n++] = c;
    static const char* const kFaces[3] = {"System", "Arial", "宋体"};
    for (int i = 0; i < 3; ++i) {
        // Clears the whole entry first, so no stale bytes remain behind a short face name.
        std::memset(&fonts[i], 0, sizeof fonts[i]);
        plat::CopyToGbkField(fonts[i].face, kFaces[i]);
        fonts[i].size = static_cast<std::uint16_t>(g_FontSize[i]);
    }
    extra[0] = static_cast<std::uint16_t>(g_MenuMode);
    extra[1] = 0;
    extra[2] = 0;
}

// The open-view registry as the views' services: registering makes a view the
// active one, as does its activation. g_pActiveComView follows the active view
// while it is a composite view.
static void FollowActiveComView() {
    plat::Window* v = g_OpenViews.CurrentView();
    const int cls = ViewClassIndex(v);
    // 4 and 5 are CComView and CComView2 in kViewClassNames. When another kind of view becomes
    // active, the last composite view is kept for as long as it is live.
    if (cls == 4 || cls == 5) g_pActiveComView = v;
    else if (!g_OpenViews.IsLive(g_pActiveComView)) g_pActiveComView = nullptr;
}

void InstallFrameViewServices() {
    ViewServices& s = GetViewServices();
    s.addView = [](const std::string& title, plat::Window* v) {
        // The registry has to be updated first, because FollowActiveComView reads the current view
        // from it.
        g_OpenViews.AddView(title, v);
        FollowActiveComView();
    };
    s.removeView = [](plat::Window* v) {
        g_OpenViews.RemoveView(v);
        if (g_pActiveComView == v) g_pActiveComView = nullptr;
        FollowActiveComView();
    };
    s.setViewTitle = [](const std::string& title, plat::Window* v) { g_OpenViews.SetViewTitle(title, v); };
    s.noteActivation = [](int activate, plat::Window* v) {
        g_OpenViews.NoteActivation(activate, v);
        FollowActiveComView();
    };
    // The count includes entries whose window is gone, so a loop over viewAt must expect null.
    s.viewCount = [] { return g_OpenViews.GetCount(); };
    s.viewAt = [](int i) { return g_OpenViews.GetAt(i); };
    s.currentView = [] { return g_OpenViews.CurrentView(); };
    s.setActiveViewInfo = [](const std::string& kind, const std::string& title, const std::string& page) {
        SetActiveViewInfo(kind, title, page);
    };
    s.isCurrentViewValid = [] { return IsCurrentViewValid(); };
}

