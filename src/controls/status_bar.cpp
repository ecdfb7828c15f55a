/*
 * A status bar that can carry up to two scrolling rows above its status window, with an optional
 * clickable logo on the left. Creation builds the children and then posts messages to the bar
 * itself, which configure the rows and load their texts and stocks. Layout, visibility and colours
 * are read from the shared ChromeSettings each time they are needed, so a changed setting shows
 * only after the matching layout or update step runs again. Lists and link handling come from
 * FrameHooks, and the list and link hooks may be unset. Row 0 is the fast row and row 1 the slow
 * one.
 */
#include "controls/status_bar.h"

#include <algorithm>
#include <cstring>

#include "controls/frame_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

bool BothRowsOpen() {
    const ChromeSettings& s = GetChromeSettings();
    return s.rollOpen[0] && s.rollOpen[1] && s.supportSlowStatusRoll;
}

// The master switch for both rows; rollOpen then decides which of them is open.
bool RowsOn() {
    const ChromeSettings& s = GetChromeSettings();
    return s.newsToggle && s.supportStatusRoll;
}

// A UTF-8 text cut to at most `max` bytes on a character boundary.
std::string CutUtf8(const std::string& s, std::size_t max) {
    // When the byte at the cut is a continuation byte (10xxxxxx), the cut moves back to the start
    // of that character. Two three-byte characters cut to 4 bytes: byte 4 is a continuation, byte
    // 3 a lead byte, so 3 bytes remain and the first character stays whole.
    if (s.size() <= max) return s;
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

bool LoadLogo(const char* name, plat::Bitmap& out) {
    const std::string path = plat::ResolveExisting(g_AppPath + name);
    return !path.empty() && out.LoadFile(path) && !out.IsNull();
}

// The bar's client point of a point of its child.
plat::Point InParent(plat::Window* child, plat::Point p) {
    // The point goes by way of screen coordinates. The child must have a parent, which the callers
    // check first.
    child->ClientToScreen(p);
    child->GetParent()->ScreenToClient(p);
    return p;
}

}  // namespace

// A plain static control reports itself as transparent to the mouse; answering HTCLIENT makes the
// clicks and moves arrive here so they can be forwarded.
LRESULT StatusLogo::OnNcHitTest(plat::Point) { return HTCLIENT; }

// The point is converted before sending because the bar compares x with logoWidth_ in its own
// client coordinates.
void StatusLogo::OnLButtonDown(UINT flags, plat::Point p) {
    if (plat::Window* bar = GetParent()) {
        const plat::Point q = InParent(this, p);
        bar->SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(q.x, q.y));
    }
}

void StatusLogo::OnMouseMove(UINT flags, plat::Point p) {
    if (plat::Window* bar = GetParent()) {
        const plat::Point q = InParent(this, p);
        bar->SendMessage(WM_MOUSEMOVE, flags, MAKELPARAM(q.x, q.y));
    }
}

// Does not look at newsToggle, so callers test RowsOn first. The result is 0 when both rows are
// closed.
int GetNewsRowsHeight() {
    const ChromeSettings& s = GetChromeSettings();
    int h = s.rollOpen[0] ? kNewsRowHeight : 0;
    if (s.rollOpen[1] && s.supportSlowStatusRoll) h += kNewsRowHeight;
    return h;
}

// Pushes the single toggle out to the rows. It is not an exact inverse of UpdateNewsBarToggle:
// with only one row open that function sets the toggle to 1, and applying it afterwards opens both
// rows if the slow one is supported.
void ApplyNewsBarToggle() {
    ChromeSettings& s = GetChromeSettings();
    if (!s.supportStatusRoll) return;
    s.rollOpen[0] = s.newsToggle ? 1 : 0;
    if (s.supportSlowStatusRoll) s.rollOpen[1] = s.newsToggle ? 1 : 0;
}

// The opposite direction: the toggle counts as on while at least one row is open.
void UpdateNewsBarToggle() {
    ChromeSettings& s = GetChromeSettings();
    if (!s.supportStatusRoll) return;
    s.newsToggle = (s.rollOpen[0] || s.rollOpen[1]) ? 1 : 0;
}

StatusBarEx::StatusBarEx() = default;

// Destroying the window here, while the object is still a StatusBarEx, lets virtual calls made on
// the way reach this class's overrides; from a base destructor they no longer would.
StatusBarEx::~StatusBarEx() {
    if (IsWindow()) DestroyWindow();
}

// For example, the big bar with both rows open needs 21 plus twice kNewsRowHeight, and the normal
// bar with the rows switched off needs 19.
int StatusBarEx::WantedHeight() {
    const ChromeSettings& s = GetChromeSettings();
    return (s.bigStatusBar ? 21 : 19) + (RowsOn() ? GetNewsRowsHeight() : 0);
}

bool StatusBarEx::CreateBar(plat::Window* frame, UINT id) {
    if (!Create(frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, id)) return false;
    const UINT indicator = ID_SEPARATOR;
    SetIndicators(&indicator, 1);
    SetBorders(0, 0, 0, 0);
    SetMinHeight(WantedHeight());
    return true;
}

// The new object is stored in row before its window is made, so after a failed window creation it
// is still reachable through the member and PostNcDestroy can free it.
bool StatusBarEx::MakeRow(marquee::Marquee*& row, int kind, UINT rowId, UINT companionId) {
    const ChromeSettings& s = GetChromeSettings();
    row = marquee::NewMarquee(this, kind);
    if (!row) return false;
    row->SetStyleSwitch(s.interfaceStyle != 4);
    if (!row->CreateRowWindow(hwnd(), rowId, 0)) return false;
    // Both rows get a companion window under this condition, not just the slow one.
    if (s.supportSlowStatusRoll && s.interfaceStyle != 4) row->CreateCompanionWindow(hwnd(), companionId, 1);
    row->SetQuoteCallback(GetFrameHooks().marqueeQuote);
    row->SetBackColor(RGB(250, 250, 250));
    row->SetSecondColor(RGB(0, 80, 200));
    row->SetQuoteColors(0, 0, RGB(255, 0, 0), RGB(0, 128, 0), RGB(220, 120, 60), RGB(0, 128, 128));
    return true;
}

// Returns -1 as soon as the base bar, the status window or a required row cannot be made. A
// missing logo picture is not an error.
int StatusBarEx::OnCreate(plat::CreateParams& cp) {
    if (plat::StatusBar::OnCreate(cp) < 0) return -1;
    const ChromeSettings& s = GetChromeSettings();
    const bool have1 = LoadLogo("roll_logo.bmp", logo1_);
    const bool have2 = LoadLogo("roll_logo2.bmp", logo2_);
    // A width of 0 means no logo: the rows start at the left edge, no logo window is created and
    // the link test fails. The second picture is required only when the slow row is supported,
    // since it is the one shown with both rows open.
    logoWidth_ = 0;
    if (s.supportStatusRoll && have1 && (!s.supportSlowStatusRoll || have2)) logoWidth_ = 44;

    status_ = std::make_unique<QOVA_StatusWnd>();
    if (!status_->Create("QOVA_StatusWnd", "", WS_CHILD | WS_VISIBLE, plat::Rect{}, this, kStatusWndId)) return -1;

    if (s.supportStatusRoll) {
        if (!MakeRow(fast_, marquee::kMarqueeFast, kFastRowId, kFastCompanionId)) return -1;
        if (s.supportSlowStatusRoll && !MakeRow(slow_, marquee::kMarqueeSlow, kSlowRowId, kSlowCompanionId))
            return -1;
    }
    if (logoWidth_ > 0) logo_.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP, plat::Rect{}, this, kLogoId);

    // Posted rather than called, so the work runs from the message loop after this handler
    // returns. Posted messages keep their order, so the rows are configured before texts (0) and
    // stocks (1) are loaded.
    PostMessage(UM_ROLLINFO_START, 1, 0);
    PostMessage(UM_ROLLINFO_UPDATE, 0, 0);
    PostMessage(UM_ROLLINFO_UPDATE, 1, 0);
    return 0;
}

void StatusBarEx::OnDestroy() { plat::StatusBar::OnDestroy(); }

void StatusBarEx::PostNcDestroy() {
    // The rows and the status window went with the bar's window tree; their objects
    // are freed now that the tree is gone.
    marquee::DelMarquee(fast_);
    marquee::DelMarquee(slow_);
    fast_ = slow_ = nullptr;
    status_.reset();
    plat::StatusBar::PostNcDestroy();
}

// The base handles the new size first; the children are then fitted to the resulting client area.
void StatusBarEx::OnSize(UINT type, int cx, int cy) {
    plat::StatusBar::OnSize(type, cx, cy);
    LayoutChildren();
}

void StatusBarEx::InvalidateStatusWnd() {
    if (status_ && status_->IsWindow()) status_->Invalidate(FALSE);
}

// The slow row needs its own support flag as well as the shared switch and its open flag.
bool StatusBarEx::RowShown(int row) const {
    const ChromeSettings& s = GetChromeSettings();
    return RowsOn() && s.rollOpen[row] && (row == 0 || s.supportSlowStatusRoll);
}

// The slow row lies above the fast one. With both shown, the slow row takes 2 to 25 below the
// client top and the fast row starts at 25, or at 26 in interface style 4; alone, the fast row
// starts at 2.
void StatusBarEx::PlaceRows() {
    const ChromeSettings& s = GetChromeSettings();
    const plat::Rect client = GetClientRect();
    const int left = client.left + logoWidth_;
    const int width = client.right - left - 2;
    const bool slowOpen = slow_ && RowShown(1);
    for (int i = 0; i < 2; ++i) {
        marquee::Marquee* m = Row(i);
        if (!m || !m->RowWindow()) continue;
        if (!RowShown(i) || width <= 0) {
            // A closed row, or one with no width left, is shrunk to nothing but keeps its window
            // and items, so it can be placed again later.
            m->SetBounds(0, 0, 0, 0);
        } else if (i == 1) {
            m->SetBounds(left, client.top + 2, width, 23);
        } else {
            const int top = client.top + 2 + (slowOpen ? 23 + (s.interfaceStyle == 4 ? 1 : 0) : 0);
            m->SetBounds(left, top, width, 22);
        }
        m->SetProperty(i == 0 ? marquee::kPropFastSpace : marquee::kPropSlowSpace, s.movingSpaceTime[i]);
    }
}

// The status window takes what remains below the rows, down to the bottom edge.
void StatusBarEx::LayoutChildren() {
    PlaceRows();
    const plat::Rect client = GetClientRect();
    const bool rows = RowsOn();
    if (status_ && status_->IsWindow()) {
        plat::Rect r = client;
        r.top += 2;
        if (rows) r.top += GetNewsRowsHeight();
        if (BothRowsOpen()) r.top -= 1;
        // In a bar shorter than its rows the top would pass the bottom; the clamp gives a height
        // of 0 instead of a negative one.
        r.top = std::min(r.top, r.bottom);
        status_->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    if (logoWidth_ > 0 && logo_.IsWindow()) {
        int h = 0;
        // With the rows off the logo keeps its window but gets height 0, and no picture counts as
        // shown.
        shownLogo_ = nullptr;
        if (rows) {
            h = GetNewsRowsHeight() - (BothRowsOpen() ? 2 : 0);
            shownLogo_ = BothRowsOpen() ? &logo2_ : &logo1_;
            logo_.SetBitmap(*shownLogo_);
        }
        logo_.SetWindowPos(nullptr, client.left, client.top, logoWidth_, std::max(h, 0), SWP_NOZORDER | SWP_SHOWWINDOW);
    }
}

// Runs on UM_ROLLINFO_START. Rows that were never created are skipped, so it also works with one
// row or none.
void StatusBarEx::StartRows() {
    PlaceRows();
    const ChromeSettings& s = GetChromeSettings();
    for (int i = 0; i < 2; ++i) {
        marquee::Marquee* m = Row(i);
        if (!m || !m->RowWindow()) continue;
        const int space = s.movingSpaceTime[i];
        m->SetSpaceTime(&space);
        m->SetStopTime(s.movingStopTime[i]);
        m->SetModeValue(1);
        m->SetInfoType(s.infoType[i] ? marquee::kInfoTextAndStocks : marquee::kInfoText);
        m->SetScrollType(s.scrollType[i]);
        m->SetProperty(i == 0 ? marquee::kPropFastSpace : marquee::kPropSlowSpace, space);
    }
}

// Rebuilds the text items of both rows from scratch. While noticeFlag is set the fast row shows
// notices in place of titles; the slow row shows titles in either case. An unset hook yields an
// empty list, which leaves the row without text items.
void StatusBarEx::UpdateTexts() {
    const ChromeSettings& s = GetChromeSettings();
    const FrameHooks& h = GetFrameHooks();
    for (int i = 0; i < 2; ++i) {
        marquee::Marquee* m = Row(i);
        if (!m || !m->RowWindow()) continue;
        m->ClearTextItems();
        const bool notices = i == 0 && s.noticeFlag;
        const std::vector<RollText> list =
            notices ? (h.notices ? h.notices() : std::vector<RollText>{}) : (h.rollTitles ? h.rollTitles(i) : std::vector<RollText>{});
        std::uint32_t number = 1;
        for (const RollText& t : list) {
            marquee::MarqueeTextItem item{};
            item.kind = notices ? 4 : 2;
            // Numbers start again at 1 for each row.
            item.number = number++;
            // The item is zero-filled and the text limited to 255 bytes without splitting a
            // character.
            const std::string text = CutUtf8(t.text, 255);
            std::memcpy(item.text, text.data(), text.size());
            // Notices of kind 4 get a fixed purple; other notices use the fast row's colour.
            item.colour = notices ? (t.kind == 4 ? RGB(192, 0, 192) : s.rollColour[0]) : s.rollColour[i];
            m->AddTextItem(&item);
        }
        m->ApplyItems();
    }
}

// Both rows receive the same stocks. The cap counts list entries before the lookup, so an entry
// that cannot be resolved is skipped and not replaced by a later one.
void StatusBarEx::UpdateStocks() {
    const FrameHooks& h = GetFrameHooks();
    const std::vector<UserListEntry> list = h.userStockList ? h.userStockList() : std::vector<UserListEntry>{};
    const std::size_t n = std::min<std::size_t>(list.size(), kMaxScrolledStocks);
    for (int i = 0; i < 2; ++i) {
        marquee::Marquee* m = Row(i);
        if (!m || !m->RowWindow()) continue;
        m->ClearStockItems();
        for (std::size_t k = 0; k < n && g_pStockDataManager; ++k) {
            const UserListEntry& e = list[k];
            InstrumentRecord* r = nullptr;
            int index = -1;
            const std::string key = std::to_string(e.market) + e.code;
            // Markets 0 and 1 are looked up by digit and code joined directly, other markets with
            // a # between: market 1 with code 600000 gives 1600000, market 5 with code ABC gives
            // 5#ABC.
            if (e.market >= 0 && e.market <= 1) {
                index = GetIndexByMarketCode(key.c_str());
                r = index >= 0 ? g_pStockDataManager->GetStockByIndex(index) : nullptr;
            } else {
                const std::string extKey = std::to_string(e.market) + "#" + e.code;
                index = GetIndexByMarketCode(extKey.c_str());
                r = index >= 0 ? g_pStockDataManager->GetStockByIndex(index) : nullptr;
            }
            if (index < 0 || !r) continue;
            marquee::MarqueeStockItem item{};
            item.market = r->market;
            const std::string code = CutUtf8(r->code, 19);
            std::memcpy(item.code, code.data(), std::min(code.size(), sizeof r->code));
            // strnlen keeps the read inside the field even if the name fills it without a
            // terminator.
            const std::string gbk(r->name, strnlen(r->name, sizeof r->name));
            // The name is shortened before conversion, so the limit of 8 counts GBK bytes, enough
            // for four Chinese characters; the same characters take 12 bytes in UTF-8.
            const std::string name = plat::GbkToUtf8(gbk.substr(0, plat::GbkPrefixLength(gbk, 8)));
            std::memcpy(item.name, name.data(), std::min(name.size(), sizeof item.name - 1));
            item.index = index;
            m->AddStockItem(&item);
        }
        m->ApplyItems();
    }
}

// Both private messages end here. An update with a wp other than 0 or 1 does nothing.
LRESULT StatusBarEx::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case UM_ROLLINFO_START:
        StartRows();
        return 0;
    case UM_ROLLINFO_UPDATE:
        if (wp == 0) UpdateTexts();
        else if (wp == 1) UpdateStocks();
        return 0;
    default: break;
    }
    return plat::StatusBar::WindowProc(msg, wp, lp);
}

// The window ids of the rows also serve as message numbers. Such a message addressed to the bar is
// passed on to the main window and consumed here; the test against this keeps the bar from posting
// it back to itself.
bool StatusBarEx::PreTranslateMessage(plat::Msg& msg) {
    if (msg.hwnd == hwnd() && msg.message >= kFastRowId && msg.message <= kSlowCompanionId) {
        plat::Window* main = ChromeMainWindow(nullptr);
        if (main && main != this) {
            main->PostMessage(msg.message, msg.wParam, msg.lParam);
            return true;
        }
    }
    return plat::StatusBar::PreTranslateMessage(msg);
}

// Replaces the base painting. BeginPaint and EndPaint run even when nothing is drawn, because they
// validate the area; without them WM_PAINT would keep coming.
void StatusBarEx::OnPaint() {
    plat::PaintInfo ps;
    plat::Dc* dc = BeginPaint(ps);
    if (GetChromeSettings().interfaceStyle == 4) dc->FillSolidRect(GetClientRect(), RGB(169, 141, 78));
    EndPaint(ps);
}

// Only x is tested, so the whole strip of logoWidth_ pixels at the left counts, provided a link is
// configured.
bool StatusBarEx::LogoLinkHit(plat::Point p) const {
    return logoWidth_ > 0 && !GetChromeSettings().statusLogoLink.empty() && p.x < logoWidth_;
}

// The arrow is set explicitly outside the logo so that the hand does not stay behind. Without a
// logo or link the cursor is left alone.
void StatusBarEx::OnMouseMove(UINT flags, plat::Point p) {
    if (logoWidth_ > 0 && !GetChromeSettings().statusLogoLink.empty())
        plat::SetCursor(plat::LoadStandardCursor(p.x < logoWidth_ ? IDC_HAND : IDC_ARROW));
    plat::StatusBar::OnMouseMove(flags, p);
}

void StatusBarEx::OnLButtonDown(UINT flags, plat::Point p) {
    if (LogoLinkHit(p)) {
        const ChromeSettings& s = GetChromeSettings();
        if (GetFrameHooks().dispatchInternalUrl)
            GetFrameHooks().dispatchInternalUrl(ChromeMainWindow(GetTopLevel()), s.statusLogoLink, s.webOpenMode);
        // A click on the linked logo ends here even when no hook is set to open the address.
        return;
    }
    plat::StatusBar::OnLButtonDown(flags, p);
}
