/*
 * Keeps a list of page records and a tab strip in the same order, so that one index names both a
 * page and its tab; AddPage() and RemovePage() therefore change both. A click travels from the
 * strip as UM_SWITCHBAR2_CHANGED to WindowProc(), which calls SetActivePage() to hide the old
 * page, show the new one and repaint the strip. Other frame messages are fanned out to the pages
 * or passed to the base class. LayoutPages() places the strip and the pages whenever the bar's
 * position changes or a page is added.
 */
#include "controls/tabbed_bar.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "controls/sidebar_hooks.h"
#include "platform/frame.h"
#include "platform/text.h"

namespace {
constexpr const char* kPageClass = "QOVA_BarPage";

// Listed one by one because the numbers are not a single run: UM_TRADE_CMD_5 is WM_USER + 5449 and
// UM_TRADE_CMD_6 is WM_USER + 5456. A message added here is sent on by WindowProc() without
// further changes.
bool IsForwarded(UINT msg) {
    switch (msg) {
        case UM_SHOW_INFO_FUNC:
        case UM_TRADE_CMD_1:
        case UM_TRADE_CMD_2:
        case UM_TRADE_CMD_3:
        case UM_TRADE_CMD_4:
        case UM_TRADE_CMD_5:
        case UM_TRADE_CMD_6: return true;
        default: return false;
    }
}
}  // namespace

TabControlBar::TabControlBar() = default;

TabControlBar::~TabControlBar() {
    // Emptied first, so that messages arriving while the windows are destroyed find no page
    // records to lay out or forward to.
    pages_.clear();
    if (strip_.IsWindow()) strip_.DestroyWindow();
    // The pages go with the bar's window; their objects clean up after themselves.
    if (IsWindow()) DestroyWindow();
}

const ControlBarPage* TabControlBar::PageAt(int index) const {
    if (index < 0 || index >= GetPageCount()) return nullptr;
    // The records live in a std::list, so the pointer stays valid until this very record is
    // erased, even when others come and go.
    return &*std::next(pages_.begin(), index);
}

plat::Window* TabControlBar::GetPage(int index) const {
    const ControlBarPage* p = PageAt(index);
    return p ? p->page : nullptr;
}

std::string TabControlBar::GetPageTitle(int index) const {
    const ControlBarPage* p = PageAt(index);
    return p ? plat::GbkFieldToUtf8(p->title) : std::string();
}

BOOL TabControlBar::HasNavigation(int index) const {
    return index >= 0 && index < kNavigationSlots && navigation_[index] != 0;
}

BOOL TabControlBar::AddPage(const char* title, const plat::RuntimeClass* pageClass, BOOL navigation) {
    if (!pageClass || !IsWindow()) return FALSE;
    plat::Object* obj = pageClass->CreateObject();
    auto* page = dynamic_cast<plat::Window*>(obj);
    // Catches both a null object and one that is not a window; deleting null does nothing.
    if (!page) {
        delete obj;
        return FALSE;
    }
    if (!page->CreateEx(0, kPageClass, "", WS_CHILD | WS_VISIBLE, plat::Rect{}, this, 0)) {
        delete page;
        return FALSE;
    }
    ControlBarPage rec;
    rec.page = page;
    plat::CopyToGbkField(rec.title, title ? title : "");
    pages_.push_back(rec);
    // The new record is already in the list, so a size of 1 means this is the first page, which
    // stays visible and matches the initial current_ of 0.
    if (pages_.size() > 1) {
        page->EnableWindow(false);
        page->ShowWindow(SW_HIDE);
    }
    strip_.AddItem(title ? title : "");
    const int index = GetPageCount() - 1;
    if (navigation && GetPageCount() < kNavigationSlots) navigation_[index] = 1;
    // The page was created with an empty rectangle and the bar itself has not moved, so the layout
    // has to be run here for the page to get a size.
    if (IsWindow()) {
        const plat::Rect wr = GetWindowRect();
        LayoutPages(wr.Width(), wr.Height());
    }
    return TRUE;
}

void TabControlBar::RemovePage(int index) {
    if (index < 0 || index >= GetPageCount()) return;
    pages_.erase(std::next(pages_.begin(), index));
    strip_.RemoveItem(index);
}

int TabControlBar::SetActivePage(int index) {
    // Comes before the index check, so choosing the current page again still restores the
    // configured width. The frame is asked for a delayed layout.
    if (resetWidth_) {
        vertSize_.cx = GetSideBarSettings().sideBarWidth;
        if (plat::FrameWnd* f = GetDockingFrame()) f->DelayRecalcLayout();
    }
    // 0 is returned for a bad index and for no change, and a page may answer 0 too, so callers
    // cannot tell these apart.
    if (index < 0 || index >= GetPageCount() || index == current_) return 0;
    if (plat::Window* old = GetPage(current_)) {
        old->EnableWindow(false);
        old->ShowWindow(SW_HIDE);
    }
    plat::Window* page = GetPage(index);
    // Enabled before SetFocus(), because a disabled window cannot take the keyboard focus.
    page->EnableWindow(true);
    page->ShowWindow(SW_SHOW);
    page->SetFocus();
    // Set before the page is told, so a page that asks for the current page while handling
    // UM_PAGE_ACTIVATED gets itself. SetCurSel() on the strip sends no message, so this does not
    // loop back into WindowProc().
    current_ = index;
    strip_.SetCurSel(index);
    return static_cast<int>(page->SendMessage(UM_PAGE_ACTIVATED, 0, 0));
}

int TabControlBar::OnCreate(plat::CreateParams& cp) {
    if (CMyControlBar::OnCreate(cp) == -1) return -1;
    if (!strip_.CreateEx(0, kControlBarClass, "", WS_CHILD | WS_VISIBLE, plat::Rect{}, this, kTabStripId)) return -1;
    strip_.SetNotify(hwnd(), UM_SWITCHBAR2_CHANGED);
    strip_.SetMinTabWidth(18);
    return 0;
}

LRESULT TabControlBar::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == UM_SWITCHBAR2_CHANGED) {
        SetActivePage(strip_.GetCurSel());
        Invalidate();
        return 0;
    }
    if (IsForwarded(msg)) {
        if (msg == UM_SHOW_INFO_FUNC) wp = 0, lp = 0;
        // Copied first: a page may add or remove pages while it handles the message.
        std::vector<HWND> targets;
        for (const ControlBarPage& p : pages_)
            if (p.page && p.page->IsWindow()) targets.push_back(p.page->hwnd());
        // Handles are looked up again just before each send: a page destroyed by an earlier
        // recipient gives null and is skipped. The pages' answers are dropped.
        for (HWND h : targets)
            if (plat::Window* w = plat::Window::FromHandle(h)) w->SendMessage(msg, wp, lp);
        return 0;
    }
    return CMyControlBar::WindowProc(msg, wp, lp);
}

BOOL TabControlBar::OnNavigationCommand(UINT id) {
    plat::Window* page = GetPage(current_);
    if (!page) return FALSE;
    switch (id) {
        case ID_BAR_BACK: page->SendMessage(UM_ASSIST_CMD_A, 0, 0); return TRUE;
        case ID_BAR_FORWARD: page->SendMessage(UM_ASSIST_CMD_B, 0, 0); return TRUE;
        case ID_BAR_HOME: page->SendMessage(UM_ASSIST_OPEN_PAGE, 0, 0); return TRUE;
        default: return FALSE;
    }
}

BOOL TabControlBar::IsNavigationEnabled(UINT) const { return GetPage(current_) && HasNavigation(current_); }

void TabControlBar::OnWindowPosChanged(plat::WindowPos& pos) {
    CMyControlBar::OnWindowPosChanged(pos);
    const plat::Rect wr = GetWindowRect();
    LayoutPages(wr.Width(), wr.Height());
}

// The numbers make page and strip meet. Docked at a side, 200 x 400 with caption and strip, the
// page starts at y 14 and is 358 high, so it ends at 372, where the strip begins. Without the
// strip the page is 386 high and reaches 400.
void TabControlBar::LayoutPages(int cx, int cy) {
    struct Place {
        int x, y, w, h;
    };
    const bool strip = stripShown_ != FALSE, caption = captionStrip_ != FALSE;
    Place s{0, 0, 0, 0}, p{0, 0, 0, 0};
    if (IsFloating()) {
        s = Place{1, cy - 21, cx - 1, 23};
        p = Place{1, 1, cx - 1, strip ? cy - 22 : cy - 1};
        // Once WS_SYSMENU is gone the style test fails, so later layouts do not force another
        // frame change.
        if (!caption)
            if (auto* mini = dynamic_cast<plat::MiniDockFrame*>(GetParent()); mini && (mini->GetStyle() & WS_SYSMENU))
                mini->ModifyStyle(WS_SYSMENU, 0, SWP_FRAMECHANGED);
    } else if (IsHorzDocked() && !captionAtRight_) {
        s = caption ? Place{11, cy - 25, cx - 10, 23} : Place{1, cy - 25, cx - 1, 23};
        p = caption ? Place{12, -1, cx - 14, strip ? cy - 24 : cy} : Place{0, 0, cx, strip ? cy - 24 : cy - 6};
    } else if (IsHorzDocked()) {
        s = Place{1, cy - 25, cx - 15, 23};
        p = caption ? Place{1, -1, cx - 16, strip ? cy - 24 : cy} : Place{2, -1, cx - 4, strip ? cy - 24 : cy};
    } else {
        s = Place{2, cy - 28, cx - 7, 24};
        p = caption ? Place{2, 14, cx - 7, strip ? cy - 42 : cy - 14} : Place{2, 0, cx - 7, strip ? cy - 28 : cy};
    }
    if (!strip) s = Place{0, 0, 0, 0};
    // A bar smaller than its margins would give negative sizes: a side bar 5 wide yields 5 - 7 =
    // -2, which becomes 0.
    if (strip_.IsWindow()) strip_.MoveWindow(s.x, s.y, std::max(0, s.w), std::max(0, s.h));
    // Hidden pages are sized too, which is why SetActivePage() can show one without a new layout.
    for (const ControlBarPage& rec : pages_)
        if (rec.page && rec.page->IsWindow()) rec.page->MoveWindow(p.x, p.y, std::max(0, p.w), std::max(0, p.h));
}
