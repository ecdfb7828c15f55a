#pragma once
// The open-view registry and the main frame's state that the scheme switch and
// the shared utilities read. Views register when they are created and leave when
// they are destroyed; entries keep the window handle, so a view that is gone is
// never touched. The registry also records activations in a back/forward
// history; its current view is the program's active view.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/globals.h"
#include "platform/window.h"

// View classes counted by the registry, in the order a view is tested.
inline constexpr int kViewClassCount = 25;
extern const char* const kViewClassNames[kViewClassCount];
// Index of the first class of the table the view belongs to, -1 none.
int ViewClassIndex(const plat::Window* view);

class OpenViewRegistry {
public:
    static constexpr int kHistorySize = 3000;

    // Unless frozen and for a non-null view: appends it with its title, records
    // the activation and counts the view by class. Adding a registered view again
    // only records the activation.
    void AddView(const std::string& title, plat::Window* view);
    // Unless frozen: drops the view, its title, its class count, every history
    // slot holding it, and the current or previous view when it is either.
    void RemoveView(plat::Window* view);
    void SetViewTitle(const std::string& title, plat::Window* view);
    // A view's activation change: recorded when activate and view are set.
    void NoteActivation(int activate, plat::Window* view);
    // Records an activation; returns the history length before the call.
    int PushHistory(plat::Window* view);
    // Move through the history and activate the frame of the view found there.
    bool GoBack();
    bool GoForward();
    // Empties views and titles; counters and history stay.
    void Clear();

    // Older names of AddView/RemoveView (no title).
    void Register(plat::Window* view) { AddView(std::string(), view); }
    void Unregister(plat::Window* view) { RemoveView(view); }

    // Number of views registered.
    int GetCount() const { return static_cast<int>(entries_.size()); }
    // View i in registry order; null when it is gone.
    plat::Window* GetAt(int i) const;
    std::string TitleAt(int i) const;
    // True when the view is registered and its window still exists.
    bool IsLive(const plat::Window* view) const;
    // The view of the last recorded activation while it is registered and alive.
    plat::Window* CurrentView() const { return IsLive(current_) ? current_ : nullptr; }
    plat::Window* CurrentViewRaw() const { return current_; }
    plat::Window* PreviousView() const { return previous_; }
    int ClassCount(int cls) const { return cls >= 0 && cls < kViewClassCount ? counters_[cls] : 0; }

    int HistoryLength() const { return static_cast<int>(historyLength_); }
    int HistoryPosition() const { return static_cast<int>(position_); }
    plat::Window* HistoryAt(int slot) const {
        return slot >= 0 && slot < kHistorySize ? history_[static_cast<std::size_t>(slot)] : nullptr;
    }
    bool Navigating() const { return navigating_ != 0; }
    // While frozen nothing is added, removed, retitled or recorded.
    void SetFrozen(bool on) { frozen_ = on ? 1 : 0; }
    bool Frozen() const { return frozen_ != 0; }

    // Everything back to the start state (tests, a new frame).
    void Reset();

private:
    bool Activate(std::uint32_t slot);

    struct Entry {
        plat::Window* view;
        HWND hwnd;
        std::string title;
    };
    std::vector<Entry> entries_;
    std::array<int, kViewClassCount> counters_{};
    std::vector<plat::Window*> history_ = std::vector<plat::Window*>(kHistorySize, nullptr);
    std::uint32_t historyLength_ = 0;
    std::uint32_t position_ = 0;
    plat::Window* current_ = nullptr;
    plat::Window* previous_ = nullptr;
    std::uint32_t navigating_ = 0;
    std::uint32_t frozen_ = 0;
};

extern OpenViewRegistry g_OpenViews;

extern int g_Closing;                      // 1 once the frame is closing
extern plat::Window* g_pActiveComView;     // the active composite view, or null
// The active view's title, at most 10 GBK bytes (never half a character).
extern std::string g_ActiveViewTitle;
// Set while the frame switches layout pages: view activations leave the title alone.
extern int g_SwitchingLayoutPage;

// 1 when the main frame is ready, not closing, at least one view is registered,
// and the active view (the registry's current view) is registered and alive.
int IsCurrentViewValid();

// Called by views on activation: keeps the title's first 10 GBK bytes and has
// the frame repaint its status-bar quotes. Nothing before the frame exists or
// while layout pages are switched. Kind and page name are not used.
void SetActiveViewInfo(const std::string& kindName, const std::string& title, const std::string& pageName);
// The frame's repaint of its status-bar quotes (set by the frame).
extern void (*g_RepaintStatusQuotes)();

// The colour-and-font record handed to plug-in modules and the grid engine.
#pragma pack(push, 1)
struct SchemeFontEntry {
    char face[40];
    std::uint16_t size;
};
#pragma pack(pop)
static_assert(sizeof(SchemeFontEntry) == 42);
inline constexpr int kSchemeColorWords = 40;
// The 11 fixed colours that close the record (the pie-chart palette).
extern const COLORREF kPiePalette[11];
void GetSchemeColors(COLORREF (&colors)[kSchemeColorWords], SchemeFontEntry (&fonts)[3], std::uint16_t (&extra)[3]);

// Registers the registry's operations as the views' services (GetViewServices()).
void InstallFrameViewServices();
