/*
 * Draws and runs a skinned title bar docked at the top of a frame: logo, menu buttons, centred
 * title, command buttons and window buttons. The constructor lays the right-hand rectangles out
 * around an arbitrary origin, OnCreate makes the child buttons from them, and OnSize slides them
 * to the real right edge. Menu buttons wait for the first paint and are then rebuilt on each
 * SetMenu. Clicks come back as messages from the buttons, and WindowProc routes them to commands,
 * system commands or popup tracking. The fields openPopup_, tracking_ and lastLatched_ together
 * let the user slide from one open menu to the next.
 */
#include "controls/caption_bar.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "controls/frame_hooks.h"
#include "controls/gdi_helper.h"
#include "controls/status_window.h"
#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"

namespace {

constexpr COLORREF kButtonKey = RGB(0, 255, 0);
constexpr COLORREF kLogoMask = RGB(64, 128, 128);
constexpr UINT kButtonFormat = 9;  // DT_CENTER | DT_BOTTOM

// The constructor takes a width of 0 from here to mean that the skin has no such bitmap.
plat::Size SkinSize(const char* name) {
    plat::ResourceModuleScope scope(g_hResDll);
    return g_GdiHelper.GetBitmapSize(plat::ResId(name));
}

// Builds a rectangle leftwards from its right edge with top 0, so a row can be chained by passing
// the left edge of the previous one. Right -2 with an 18 pixel bitmap gives -20 to -2.
plat::Rect RightAligned(int right, plat::Size s) { return plat::Rect{right - s.cx, 0, right, s.cy}; }

// Text widths are estimated from this count instead of being measured. A Chinese character is two
// bytes in GBK but three in UTF-8, so the GBK length matches the number of half-width cells the
// text occupies.
int GbkBytes(const std::string& utf8) { return static_cast<int>(plat::GbkLength(utf8)); }

// The bitmaps of one button: the middle slot of each state.
void SetMiddleBitmaps(BitmapButton& b, const char* normal, const char* pressed, const char* hover) {
    plat::ResourceModuleScope scope(g_hResDll);
    // Slots run in threes for normal, pressed and hover, so the middles land at 2, 5 and 8. The
    // six cap entries stay null and leave their slots empty.
    std::array<const char*, BitmapButton::kSlots> names{};
    names[BitmapButton::kMiddle] = normal;
    names[3 + BitmapButton::kMiddle] = pressed;
    names[6 + BitmapButton::kMiddle] = hover;
    b.SetBitmaps(names);
}

// Recursive deep copy that appends to the target. An entry whose popup cannot be created is
// dropped together with everything below it.
void CopyMenu(const plat::Menu& from, plat::Menu& to) {
    for (const plat::MenuItem& item : from.Items()) {
        if (item.sub) {
            plat::Menu* sub = to.AppendPopup(item.text, item.flags & ~MF_POPUP);
            if (sub) CopyMenu(*item.sub, *sub);
        } else {
            to.AppendMenu(item.flags, item.id, item.text);
        }
    }
}

// Compares just the first four letters, ignoring case, so HTTPS addresses match as well. The cast
// to unsigned char is needed because std::tolower is undefined for negative values, which UTF-8
// bytes above 0x7F become where char is signed.
bool StartsWithHttp(const std::string& s) {
    if (s.size() < 4) return false;
    for (int i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(s[static_cast<std::size_t>(i)])) != "http"[i]) return false;
    return true;
}

}  // namespace

CaptionBar::CaptionBar() {
    ChromeSettings& s = GetChromeSettings();
    const plat::Size close = SkinSize("IDB_CAPTIONBAR_SYS_CLOSEBT_N");
    const plat::Size restore = SkinSize("IDB_CAPTIONBAR_SYS_STOREBT_N");
    const plat::Size minimize = SkinSize("IDB_CAPTIONBAR_SYS_MINBT_N");
    // The close button starts at x = 0 and the others extend to negative x. Only the relative
    // positions matter until OnSize shifts the whole row.
    closeRect_ = plat::Rect{0, 0, close.cx, close.cy};
    restoreRect_ = RightAligned(closeRect_.left - 2, restore);
    minimizeRect_ = RightAligned(restoreRect_.left - 2, minimize);

    plat::Size cmd[6];
    for (int i = 0; i < 6; ++i) {
        const std::string name = "IDB_CAPTIONBAR_BT" + std::to_string(i) + "_N";
        cmd[i] = SkinSize(name.c_str());
    }
    // A button without a bitmap stays off for the rest of the run.
    if (s.button4Shown && cmd[4].cx == 0) s.button4Shown = 0;
    // This writes to the shared settings object, not to a copy, so other readers of the settings
    // see the button as off too.
    if (s.button5Shown && cmd[5].cx == 0) s.button5Shown = 0;
    button4_ = s.button4Shown != 0;
    // Button 5 depends on button 4: with button 4 off it is not laid out or created, whatever its
    // own setting says.
    button5_ = button4_ && s.button5Shown != 0;
    const bool near = button4_ && s.buttons45NearSystem;
    int right = minimizeRect_.left - 2;
    // Buttons 4 and 5 sit either directly beside the window buttons, pushing 0 to 3 further left,
    // or at the far left end after button 3. LimitRect has to make the same distinction to find
    // the leftmost button.
    if (near) {
        if (button5_) {
            commandRects_[5] = RightAligned(right, cmd[5]);
            commandRects_[4] = RightAligned(commandRects_[5].left - 1, cmd[4]);
        } else {
            commandRects_[4] = RightAligned(right, cmd[4]);
        }
        right = commandRects_[4].left - 1;
    }
    commandRects_[0] = RightAligned(right, cmd[0]);
    // Button 0 is the rightmost of this group; 1 to 3 follow leftwards without a gap.
    for (int i = 1; i <= 3; ++i) commandRects_[i] = RightAligned(commandRects_[i - 1].left, cmd[i]);
    if (button4_ && !near) {
        commandRects_[4] = RightAligned(commandRects_[3].left, cmd[4]);
        if (button5_) commandRects_[5] = RightAligned(commandRects_[4].left, cmd[5]);
    }
    closeRect_.Offset(0, 3);
    restoreRect_.Offset(0, 3);
    minimizeRect_.Offset(0, 3);
    for (plat::Rect& r : commandRects_)
        if (!r.IsEmpty()) r.Offset(0, 2);
}

CaptionBar::~CaptionBar() {
    // Destroying the window here, while the object is still a CaptionBar, lets the OnDestroy and
    // PostNcDestroy overrides of this class run. From a base destructor they could no longer be
    // reached.
    if (IsWindow()) DestroyWindow();
}

bool CaptionBar::Create(plat::Window* frame, UINT id) {
    if (!frame) return false;
    RegisterSkinWindowClass(nullptr, "QOVA_CaptionBar");
    SetBarStyle(CBRS_TOP);
    // The cast gives null when the parent is not a FrameWnd; the bar is still created as its
    // child.
    SetDockingFrame(dynamic_cast<plat::FrameWnd*>(frame));
    const ChromeSettings& s = GetChromeSettings();
    const int h = s.hasTopHomePage && s.showTopHomePage ? kHeightWithWeb : kHeight;
    SetDockedHeight(h);
    const plat::Rect client = frame->GetClientRect();
    return CreateEx(0, "QOVA_CaptionBar", "", WS_CHILD | WS_VISIBLE, plat::Rect{0, 0, client.Width(), h}, frame, id);
}

// Any -1 returned from here makes the creation of the window fail. Buttons already stored in the
// arrays stay owned by the bar.
int CaptionBar::OnCreate(plat::CreateParams& cp) {
    if (plat::ControlBar::OnCreate(cp) < 0) return -1;
    const ChromeSettings& s = GetChromeSettings();
    {
        plat::ResourceModuleScope scope(g_hResDll);
        logo_ = plat::LoadBitmapResource(plat::ResId("IDB_TOPLEFT"));
    }
    hasLogo_ = !logo_.IsNull() && logo_.Width() > 0;
    // Without a logo bitmap the program icon takes its place, and logoWidth_ keeps its initial
    // value as the left edge for the menu buttons.
    if (hasLogo_) logoWidth_ = logo_.Width();
    else smallIcon_ = plat::LoadIconResource(plat::kProgramModule, plat::ResId(128));

    if (s.hasTopHomePage && s.showTopHomePage) {
        webStrip_ = new plat::WebView();
        if (!webStrip_->Create(this, plat::Rect{}, kIdWebStrip, WS_CHILD | WS_VISIBLE)) {
            delete webStrip_;
            // A strip that fails to create is not fatal. Code that uses webStrip_ tests it for
            // null, so the bar then simply runs without it.
            webStrip_ = nullptr;
        } else {
            // The callback captures nothing and so does not depend on the lifetime of the bar. It
            // answers true only when the hook is installed and returns 1 for the address, which is
            // first cut to the GBK limit of 500.
            webStrip_->SetBeforeNavigate([](const std::string& url) {
                const std::string local = plat::GbkToUtf8(plat::Utf8ToGbkCut(url, 500));
                return GetFrameHooks().isTreeIdUrl && GetFrameHooks().isTreeIdUrl(local) == 1;
            });
        }
    }

    static const char* const kSys[4][3] = {
        {"IDB_CAPTIONBAR_SYS_CLOSEBT_N", "IDB_CAPTIONBAR_SYS_CLOSEBT_D", "IDB_CAPTIONBAR_SYS_CLOSEBT_O"},
        {"IDB_CAPTIONBAR_SYS_STOREBT_N", "IDB_CAPTIONBAR_SYS_STOREBT_D", "IDB_CAPTIONBAR_SYS_STOREBT_O"},
        {"IDB_CAPTIONBAR_SYS_MINBT_N", "IDB_CAPTIONBAR_SYS_MINBT_D", "IDB_CAPTIONBAR_SYS_MINBT_O"},
        {"IDB_CAPTIONBAR_SYS_MAXBT_N", "IDB_CAPTIONBAR_SYS_MAXBT_D", "IDB_CAPTIONBAR_SYS_MAXBT_O"}};
    // The ids, rectangles and bitmap rows are parallel arrays, and their order has to match the
    // kClose, kRestore, kMinimize and kMaximize indices used for systemButtons_. Restore and
    // maximize share one rectangle because PlaceButtons shows at most one of them.
    const UINT sysIds[4] = {kIdClose, kIdRestore, kIdMinimize, kIdMaximize};
    const plat::Rect sysRects[4] = {closeRect_, restoreRect_, minimizeRect_, restoreRect_};
    for (int i = 0; i < 4; ++i) {
        auto b = std::make_unique<BitmapButton>(sysIds[i], "", BitmapButton::kText, kButtonFormat, FALSE, kButtonKey);
        SetMiddleBitmaps(*b, kSys[i][0], kSys[i][1], kSys[i][2]);
        // Maximize starts hidden so that it does not cover restore before the first PlaceButtons
        // call.
        if (!b->CreateButton(this, sysRects[i], i == kMaximize ? WS_CHILD : WS_CHILD | WS_VISIBLE)) return -1;
        systemButtons_[i] = std::move(b);
    }
    for (int i = 0; i < 6; ++i) {
        if (i == 4 && !button4_) continue;
        if (i == 5 && !button5_) continue;
        const std::string n = "IDB_CAPTIONBAR_BT" + std::to_string(i) + "_N";
        const std::string d = "IDB_CAPTIONBAR_BT" + std::to_string(i) + "_D";
        auto b = std::make_unique<BitmapButton>(kIdCommand0 + i, "", BitmapButton::kText, kButtonFormat, FALSE,
                                                kButtonKey);
        // The command buttons have no separate hover image, so the normal one is used for both
        // states.
        SetMiddleBitmaps(*b, n.c_str(), d.c_str(), n.c_str());
        if (!b->CreateButton(this, commandRects_[i], WS_CHILD | WS_VISIBLE)) return -1;
        commandButtons_[i] = std::move(b);
    }
    return 0;
}

void CaptionBar::OnDestroy() {
    // The web strip and the buttons go with the bar's window tree; their objects
    // are freed once the tree is gone.
    openPopup_ = nullptr;
    plat::ControlBar::OnDestroy();
}

// Runs after the window tree is gone, which is why the C++ objects can be freed here and not in
// OnDestroy, when the child windows still refer to them.
void CaptionBar::PostNcDestroy() {
    delete webStrip_;
    webStrip_ = nullptr;
    menuButtons_.clear();
    menuRects_.clear();
    for (auto& b : commandButtons_) b.reset();
    for (auto& b : systemButtons_) b.reset();
    plat::ControlBar::PostNcDestroy();
}

plat::Window* CaptionBar::Frame() { return GetTopLevel(); }

plat::Window* CaptionBar::MainWindow() { return ChromeMainWindow(Frame()); }

plat::Rect CaptionBar::SystemRect(int which) const {
    switch (which) {
    case kClose: return closeRect_;
    case kRestore:
    case kMaximize: return restoreRect_;
    case kMinimize: return minimizeRect_;
    default: return plat::Rect{};
    }
}

// Returns null for any index out of range, including the -1 that lastLatched_ holds when nothing
// is latched. Callers rely on this instead of checking the index themselves.
BitmapButton* CaptionBar::MenuButton(int i) const {
    return i >= 0 && i < MenuButtonCount() ? menuButtons_[static_cast<std::size_t>(i)].get() : nullptr;
}

plat::Rect CaptionBar::MenuButtonRect(int i) const {
    return i >= 0 && i < static_cast<int>(menuRects_.size()) ? menuRects_[static_cast<std::size_t>(i)] : plat::Rect{};
}

void CaptionBar::SetTitle(const char* title) {
    title_ = title ? title : "";
    if (IsWindow()) Invalidate(TRUE);
}

// Stores the pointer without copying the menu, so the menu must stay alive until BuildMenuButtons
// has read it. Before the first paint nothing is built; OnPaint does it then.
void CaptionBar::SetMenu(plat::Menu* menu) {
    menuResource_ = menu;
    if (painted_) BuildMenuButtons();
}

void CaptionBar::OnSize(UINT type, int cx, int cy) {
    plat::ControlBar::OnSize(type, cx, cy);
    // The strip covers the bottom 28 pixels and reaches 2 pixels past the edge: with a height of
    // 60 it runs from 32 to 62. The height test keeps its top at 1 or lower down the bar.
    if (webStrip_ && cy >= 29) {
        webStrip_->MoveWindow(0, cy - 28, cx, 30);
        NavigateWebStrip();
    }
    // The shift is relative to the current position, so repeated sizing does not accumulate
    // errors. With the right edge of close at 20, a width of 800 gives 775 and puts the edge at
    // 795; shrinking to 700 then gives -100.
    const int dx = cx - 5 - closeRect_.right;
    for (plat::Rect* r : {&closeRect_, &restoreRect_, &minimizeRect_}) r->Offset(dx, 0);
    for (plat::Rect& r : commandRects_)
        if (!r.IsEmpty()) r.Offset(dx, 0);
    // This must follow the shift and precede PlaceButtons, which hides a window button whose
    // rectangle is empty.
    if (GetChromeSettings().terminalMode) restoreRect_ = minimizeRect_ = plat::Rect{};
    PlaceButtons();
    logoPos_ = hasLogo_ ? plat::Point{1, 1} : plat::Point{1, 4};
    LayoutMenuButtons();
    Invalidate(FALSE);
}

// Applies the current rectangles to the child windows. Restore shows only while the frame is
// maximized and maximize only while it is not, so the choice depends on the frame's state at the
// time of the call.
void CaptionBar::PlaceButtons() {
    const plat::Rect rects[4] = {closeRect_, restoreRect_, minimizeRect_, restoreRect_};
    plat::Window* frame = Frame();
    const bool zoomed = frame && frame->IsZoomed();
    for (int i = 0; i < 4; ++i) {
        BitmapButton* b = systemButtons_[i].get();
        if (!b || !b->IsWindow()) continue;
        b->MoveWindow(rects[i]);
        bool show = !rects[i].IsEmpty();
        if (i == kRestore) show = show && zoomed;
        if (i == kMaximize) show = show && !zoomed;
        b->ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
    for (int i = 0; i < 6; ++i)
        if (BitmapButton* b = commandButtons_[i].get(); b && b->IsWindow()) b->MoveWindow(commandRects_[i]);
}

// Gives the leftmost command button, which is the right-hand boundary for both the menu buttons
// and the title.
plat::Rect CaptionBar::LimitRect() const {
    const ChromeSettings& s = GetChromeSettings();
    if (button4_ && !s.buttons45NearSystem) return button5_ ? commandRects_[5] : commandRects_[4];
    return commandRects_[3];
}

// Places the menu buttons from left to right and hides those that no longer fit. Hidden buttons
// keep an empty rectangle, which painting, clipping and hit testing all skip.
void CaptionBar::LayoutMenuButtons() {
    const plat::Rect client = GetClientRect();
    int x = client.left + logoWidth_;
    const int limit = LimitRect().left - 5;
    menuRects_.assign(menuButtons_.size(), plat::Rect{});
    bool hideRest = false;
    for (std::size_t i = 0; i < menuButtons_.size(); ++i) {
        BitmapButton* b = menuButtons_[i].get();
        if (hideRest) {
            b->ShowWindow(SW_HIDE);
            continue;
        }
        // The width is 7 pixels per GBK byte, clamped to 6 to 12 bytes, so a button is 42 to 84
        // pixels wide. A title of two Chinese characters counts 4 bytes and still gets 42.
        const int n = std::clamp(GbkBytes(menuTitles_[i]), 6, 12);
        const plat::Rect r{x, 3, x + 7 * n, 23};
        menuRects_[i] = r;
        b->MoveWindow(r);
        b->ShowWindow(SW_SHOW);
        x = r.right + 1;
        // The width of the button just placed stands in for that of the next one. With a limit of
        // 200 and 42 pixel buttons starting at 0, the fourth ends at 171; 172 + 42 is 214, so the
        // rest are hidden. The first button is placed regardless of the limit.
        if (x + r.Width() > limit) hideRest = true;
    }
}

// Inserts one configured page list as a popup. The position is clamped to the current item count,
// so a short menu gets the popup at its end.
plat::Menu* CaptionBar::InsertListPopup(int list, UINT pos) {
    const ChromeSettings& s = GetChromeSettings();
    pos = std::min<UINT>(pos, static_cast<UINT>(menu_.GetMenuItemCount()));
    plat::Menu* popup = menu_.InsertPopup(pos, MF_BYPOSITION | MF_POPUP, s.webTitle[list]);
    if (!popup) return nullptr;
    const UINT base = list == 0 ? 34201 : 34241;
    for (std::size_t i = 0; i < s.webPages[list].size(); ++i) {
        const ChromeWebPage& page = s.webPages[list][i];
        // A page without an address becomes a separator but still uses up its index, so a command
        // id minus the base is the page's position in the settings list.
        if (page.url.empty()) popup->AppendMenu(MF_SEPARATOR);
        else popup->AppendMenu(MF_STRING, base + static_cast<UINT>(i), page.name);
    }
    return popup;
}

// Rebuilds the private menu and its buttons from scratch. The additions go into a copy, so the
// menu given to SetMenu stays unchanged and another rebuild does not add them twice.
void CaptionBar::BuildMenuButtons() {
    const ChromeSettings& s = GetChromeSettings();
    const FrameHooks& h = GetFrameHooks();
    menuButtons_.clear();
    menuRects_.clear();
    menuTitles_.clear();
    // The old index refers to buttons that have just been destroyed.
    lastLatched_ = -1;
    menu_.DestroyMenu();
    menu_.CreateMenu();
    if (menuResource_) CopyMenu(*menuResource_, menu_);
    if (s.whichScreen < 2) {
        auto clampPos = [&](UINT p) { return std::min<UINT>(p, static_cast<UINT>(menu_.GetMenuItemCount())); };
        if (plat::Menu* depth = menu_.InsertPopup(clampPos(2), MF_BYPOSITION | MF_POPUP, " 深度 "))
            if (h.buildDepthMenu) h.buildDepthMenu(depth);
        // The lists go behind the extended market popup when there is one, so their position moves
        // from 5 to 6. PrepareSubmenu depends on these positions and has to change together with
        // them.
        UINT p = 5;
        if (g_HasDS) {
            if (plat::Menu* ext = menu_.InsertPopup(clampPos(5), MF_BYPOSITION | MF_POPUP, s.extMarketMenuTitle))
                if (h.buildExtMarketMenu) h.buildExtMarketMenu(ext);
            p = 6;
        }
        if (!s.webPages[0].empty()) InsertListPopup(0, p);
        if (!s.webPages[1].empty()) InsertListPopup(1, p + 1);
    }
    const int count = menu_.GetMenuItemCount();
    int frameColour[2];
    int textColour;
    frameColour[0] = g_GdiHelper.GetSkinValue(g_hResDll, "IDR_COLOR", "MyCaptionBar_MenuBt", 0);
    frameColour[1] = g_GdiHelper.GetSkinValue(g_hResDll, "IDR_COLOR", "MyCaptionBar_MenuBt", 1);
    textColour = g_GdiHelper.GetSkinValue(g_hResDll, "IDR_COLOR", "MyCaptionBar_MenuBt", 2);
    for (int i = 0; i < count; ++i) {
        const std::string title = menu_.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION);
        menuTitles_.push_back(title);
        // The id encodes the menu position. OnButtonClick and OnButtonDown subtract kIdMenuBase to
        // get the index back.
        auto b = std::make_unique<BitmapButton>(kIdMenuBase + static_cast<UINT>(i), title.c_str(), BitmapButton::kCheck,
                                                kButtonFormat, FALSE, kButtonKey);
        SetMiddleBitmaps(*b, "IDB_CAPTIONBAR_MENUBK_N", "IDB_CAPTIONBAR_MENUBK_D", "IDB_CAPTIONBAR_MENUBK_N");
        b->SetFrameColors(static_cast<COLORREF>(frameColour[0]), static_cast<COLORREF>(frameColour[1]));
        COLORREF text = static_cast<COLORREF>(textColour);
        for (const HighlightedMenuEntry& e : s.highlightedMenus) {
            // An empty name has to be skipped, because find reports an empty string as present in
            // every title and would colour all the buttons.
            if (e.name.empty()) continue;
            if (title.find(e.name) != std::string::npos) {
                text = e.colour;
                // The first matching entry in the settings decides the colour.
                break;
            }
        }
        b->SetTextColors(text, text, text);
        // The last pair but one moves the text by one pixel right and down while the button is
        // pressed.
        b->SetTextOffsets(0, 0, 1, 1, 0, 0);
        if (!b->CreateButton(this, plat::Rect{}, WS_CHILD | WS_VISIBLE)) continue;
        menuButtons_.push_back(std::move(b));
    }
    if (menuButtons_.size() != menuTitles_.size()) menuTitles_.resize(menuButtons_.size());
    LayoutMenuButtons();
}

// Refreshes the contents of a popup through the frame's hooks just before it is shown. Entries are
// recognised by position alone, matching the insertions made in BuildMenuButtons.
void CaptionBar::PrepareSubmenu(int index) {
    const ChromeSettings& s = GetChromeSettings();
    const FrameHooks& h = GetFrameHooks();
    if (s.whichScreen >= 2) return;
    plat::Menu* sub = menu_.GetSubMenu(index);
    if (!sub) return;
    const int count = MenuButtonCount();
    if (index == 0 && h.fillFrameMenu) h.fillFrameMenu(sub, 1);
    if (index == 1 && h.fillFrameMenu) {
        h.fillFrameMenu(sub, 3);
        if (plat::Menu* ninth = sub->GetSubMenu(8)) h.fillFrameMenu(ninth, 2);
    }
    if (index == count - 3 && h.fillFrameMenu) h.fillFrameMenu(sub, 4);
    if (index == 5 && g_HasDS && h.fillExtMarketMenu) h.fillExtMarketMenu(sub);
    // Counts the popups that BuildMenuButtons inserted: the depth menu plus the optional ones.
    // With the extended market menu and both lists it is 4, so the entry at position 5 of the
    // original menu is now at 9 and the one at 6 is at 10.
    const int shift = (g_HasDS ? 1 : 0) + 1 + (s.webPages[0].empty() ? 0 : 1) + (s.webPages[1].empty() ? 0 : 1);
    if (index == shift + 5 && h.fillFrameMenu) h.fillFrameMenu(sub, 5);
    if (index == shift + 6 && h.fillFrameMenu) h.fillFrameMenu(sub, 6);
}

// Latches a button and opens its menu, or, if a popup is already up, asks for that one to close.
// In the second case the new menu is opened later, through AfterPopup and Reopen.
void CaptionBar::ShowMenuButtonMenu(int index) {
    BitmapButton* b = MenuButton(index);
    if (!b) return;
    b->SetCheck(TRUE);
    lastLatched_ = index;
    plat::Window* main = MainWindow();
    if (openPopup_) {
        // Cancelling makes the TrackPopupMenu call further up the stack return. Sliding from
        // button 2 to 4 sets lastLatched_ to 4 here; the outer call then runs AfterPopup(2), which
        // finds 4 latched and posts the reopen message.
        if (main) main->SendMessage(WM_CANCELMODE, 0, 0);
        return;
    }
    plat::Rect r = b->GetWindowRect();
    PrepareSubmenu(index);
    plat::Menu* sub = menu_.GetSubMenu(index);
    if (!sub) {
        b->SetCheck(FALSE);
        return;
    }
    // False means that the window no longer exists, so no member may be touched after it.
    if (!TrackSubmenu(sub, r.left, r.bottom, main)) return;
    AfterPopup(index);
}

bool CaptionBar::TrackSubmenu(plat::Menu* sub, int x, int y, plat::Window* owner) {
    openPopup_ = sub;
    tracking_ = true;
    // The handle is kept on the stack because TrackPopupMenu runs its own message loop, during
    // which the bar can be destroyed. The check afterwards must not read it from the object.
    const HWND self = hwnd();
    sub->TrackPopupMenu(TPM_LEFTALIGN, x, y, owner);
    if (!plat::IsWindow(self)) return false;
    tracking_ = false;
    // The record ends with the popup, so that a frame that never posts the reopen
    // message does not leave the menu buttons dead.
    openPopup_ = nullptr;
    return true;
}

// Releases the button whose popup has ended. If another button was latched meanwhile, its menu is
// requested by a posted message, so the current call unwinds first and popups do not nest.
void CaptionBar::AfterPopup(int index) {
    if (BitmapButton* again = MenuButton(index)) again->SetCheck(FALSE);
    if (lastLatched_ != index && MenuButton(lastLatched_) && MenuButton(lastLatched_)->IsLatched())
        PostMessage(UM_CAPTIONBAR_REOPEN_MENU, 0, 0);
}

void CaptionBar::Reopen() {
    if (tracking_) return;  // a popup is still up: it is the one the user slid to
    openPopup_ = nullptr;
    BitmapButton* b = MenuButton(lastLatched_);
    if (!b || !b->IsLatched()) return;
    const int index = lastLatched_;
    const plat::Rect r = MenuButtonRect(index);
    // The stored rectangle is in client coordinates, while TrackPopupMenu expects screen
    // coordinates.
    plat::Point at{r.left, r.bottom};
    ClientToScreen(at);
    PrepareSubmenu(index);
    plat::Menu* sub = menu_.GetSubMenu(index);
    // With no submenu the tracking is skipped, but AfterPopup still runs and releases the latch.
    if (sub && !TrackSubmenu(sub, at.x, at.y, MainWindow())) return;
    AfterPopup(index);
}

// Arrives repeatedly while a menu button is latched, also from inside the popup's message loop,
// and is what notices the cursor moving to another menu button. A late tick from a button already
// released is ignored.
void CaptionBar::OnButtonDown(UINT id) {
    const int i = static_cast<int>(id) - static_cast<int>(kIdMenuBase);
    BitmapButton* b = MenuButton(i);
    if (!b || !b->IsLatched()) return;
    plat::Point p;
    plat::GetCursorPos(p);
    ScreenToClient(p);
    for (int j = 0; j < MenuButtonCount(); ++j) {
        if (j == i || menuRects_[static_cast<std::size_t>(j)].IsEmpty()) continue;
        if (menuRects_[static_cast<std::size_t>(j)].Contains(p)) {
            // Without this test each tick over the same button would cancel its popup again.
            if (j != lastLatched_) ShowMenuButtonMenu(j);
            return;
        }
    }
}

void CaptionBar::SendSysCommand(UINT command) {
    if (command != SC_CLOSE && command != SC_MINIMIZE && command != SC_MAXIMIZE && command != SC_RESTORE) return;
    // Posted, not sent, so the click handler of the button has returned before the frame acts;
    // closing the frame destroys the button that was clicked.
    if (plat::Window* f = Frame(); f && f != this) f->PostMessage(WM_SYSCOMMAND, command, 0);
}

void CaptionBar::OpenTarget(int button, int mode) {
    const FrameHooks& h = GetFrameHooks();
    if (h.dispatchInternalUrl) h.dispatchInternalUrl(MainWindow(), GetChromeSettings().buttonTarget[button], mode);
}

// Returns true only if the launch hook exists and reports 1. A target that fails one of the path
// checks shows a message and starts nothing.
bool CaptionBar::StartProgramTarget(int button, const std::string& args) {
    const ChromeSettings& s = GetChromeSettings();
    std::string target = s.buttonTarget[button];
    std::replace(target.begin(), target.end(), '\\', '/');
    std::string path;
    bool ok = s.buttonTargetLocal[button];
    if (ok) {
        // A target is a path inside the program folder, relative or absolute.
        std::string rel = target;
        const std::string home = plat::WithTrailingSlash(g_AppPath);
        if (!rel.empty() && rel[0] == '/') {
            // The trailing slash on the home folder makes the comparison stop at a folder
            // boundary. With /opt/app/ as home, /opt/app/tools/x becomes tools/x, whereas
            // /opt/app2/x does not match. A home of just a slash is refused, since every absolute
            // path would match it.
            ok = !home.empty() && home != "/" && rel.compare(0, home.size(), home) == 0;
            rel = ok ? rel.substr(home.size()) : std::string();
        }
        ok = ok && plat::JoinContained(home, rel, path);
        if (ok) {
            const std::string found = plat::ResolveExisting(path);
            ok = !found.empty() && plat::FileExists(found);
            // The launch uses the resolved name, the same one whose existence was checked.
            if (ok) path = found;
        }
    }
    if (!ok) {
        ShowMessage(hwnd(), "只能启动本系统目录下由本机配置的程序!", MB_OK | MB_ICONWARNING);
        return false;
    }
    const FrameHooks& h = GetFrameHooks();
    return h.launchTradeClient && h.launchTradeClient(path, args) == 1;
}

void CaptionBar::TradeProgramsPopup() {
    const ChromeSettings& s = GetChromeSettings();
    BitmapButton* b = CommandButton(1);
    if (!b) return;
    plat::Menu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kCmdTradeProgram1, s.tradePrograms[0]);
    // Each id stays tied to its settings slot, so leaving out an empty second entry does not
    // renumber the third.
    if (!s.tradePrograms[1].empty()) menu.AppendMenu(MF_STRING, kCmdTradeProgram1 + 1, s.tradePrograms[1]);
    if (!s.tradePrograms[2].empty()) menu.AppendMenu(MF_STRING, kCmdTradeProgram1 + 2, s.tradePrograms[2]);
    const plat::Rect r = b->GetWindowRect();
    // The main window owns the popup and therefore receives the chosen command.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, r.left, r.bottom, MainWindow());
}

void CaptionBar::OnButtonClick(UINT id) {
    const ChromeSettings& s = GetChromeSettings();
    plat::Window* main = MainWindow();
    // Sent synchronously, and silently dropped when there is no main window.
    auto command = [&](UINT cmd) {
        if (main) main->SendMessage(WM_COMMAND, cmd, 0);
    };
    switch (id) {
    case kIdClose: SendSysCommand(SC_CLOSE); return;
    case kIdRestore: SendSysCommand(SC_RESTORE); return;
    case kIdMinimize: SendSysCommand(SC_MINIMIZE); return;
    case kIdMaximize: SendSysCommand(SC_MAXIMIZE); return;
    case kIdCommand0:
        if (!s.buttonTarget[0].empty()) {
            // The configured open mode is overridden with 0 only in the bridge edition, and only
            // while the status hook is present and reports 0.
            int mode = s.webOpenMode;
            if (s.tradeBridgeEdition && GetFrameHooks().tradeModuleStatus && GetFrameHooks().tradeModuleStatus() == 0)
                mode = 0;
            OpenTarget(0, mode);
        } else {
            command(s.tradeSwitchA ? kCmdTrade : kCmdVisitWeb);
        }
        return;
    case kIdCommand0 + 1:
        // The order sets the priority: switch A first, then the program list if switch B is off
        // and a second or third program is named, then a configured target, and last the plain
        // trade command.
        if (s.tradeSwitchA) command(kCmdOwnTrade);
        else if (!s.tradeSwitchB && (!s.tradePrograms[1].empty() || !s.tradePrograms[2].empty())) TradeProgramsPopup();
        else if (!s.buttonTarget[1].empty()) OpenTarget(1, s.webOpenMode);
        else command(kCmdTrade);
        return;
    case kIdCommand0 + 2:
        if (!s.buttonTarget[2].empty()) OpenTarget(2, s.webOpenMode);
        else command(kCmdInfoSystem);
        return;
    case kIdCommand0 + 3:
        if (!s.buttonTarget[3].empty()) OpenTarget(3, s.webOpenMode);
        else command(kCmdButton3);
        return;
    case kIdCommand0 + 4:
        if (s.button4StartsRz) {
            if (GetFrameHooks().launchTradeClient) GetFrameHooks().launchTradeClient(g_AppPath + "MRZB/RZ.exe", "TYPE:10");
        } else if (StartsWithHttp(s.buttonTarget[4])) {
            if (s.button4ShowsSideBar && GetFrameHooks().showSideBarPage) GetFrameHooks().showSideBarPage(7);
            OpenTarget(4, s.webOpenMode);
        } else if (!s.buttonTarget[4].empty()) {
            const bool withArgs = s.buttonTarget[4].find("汀岚盈川") != std::string::npos;
            StartProgramTarget(4, withArgs ? s.outsideProgramArgs : std::string());
        }
        return;
    case kIdCommand0 + 5:
        if (StartsWithHttp(s.buttonTarget[5])) OpenTarget(5, s.webOpenMode);
        else if (!s.buttonTarget[5].empty()) StartProgramTarget(5, std::string());
        return;
    default: break;
    }
    // An id below the menu base gives a negative index, which the range test rejects.
    const int i = static_cast<int>(id) - static_cast<int>(kIdMenuBase);
    if (i >= 0 && i < MenuButtonCount()) ShowMenuButtonMenu(i);
}

LRESULT CaptionBar::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case UM_BITMAPBUTTON_CLICK: OnButtonClick(static_cast<UINT>(lp)); return 0;
    case UM_BITMAPBUTTON_DOWN: OnButtonDown(static_cast<UINT>(lp)); return 0;
    case UM_CAPTIONBAR_REOPEN_MENU: Reopen(); return 0;
    default: break;
    }
    return plat::ControlBar::WindowProc(msg, wp, lp);
}

bool CaptionBar::PreTranslateMessage(plat::Msg& msg) {
    // Swallows these messages only when they are addressed to the bar itself. The child buttons
    // have their own handles and still get their keys.
    if (msg.hwnd == hwnd()) {
        switch (msg.message) {
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_KEYDOWN:
        case WM_CHAR: return true;
        default: break;
        }
    }
    return plat::ControlBar::PreTranslateMessage(msg);
}

void CaptionBar::NavigateWebStrip() {
    if (webStrip_) webStrip_->Navigate(g_AppPath + "pages/topmain.htm");
}

// Create does not ask for WS_CLIPCHILDREN, so without these exclusions the final blit would paint
// over the buttons.
void CaptionBar::ExcludeButtons(plat::Dc* dc) {
    if (!dc) return;
    for (const plat::Rect& r : {closeRect_, restoreRect_, minimizeRect_})
        if (!r.IsEmpty()) dc->ExcludeClipRect(r);
    for (const plat::Rect& r : commandRects_)
        if (!r.IsEmpty()) dc->ExcludeClipRect(r);
    for (const plat::Rect& r : menuRects_)
        if (!r.IsEmpty()) dc->ExcludeClipRect(r);
}

// Reports the background as erased without drawing; OnPaint fills the bar from an off-screen
// bitmap, which avoids a flash in between.
BOOL CaptionBar::OnEraseBkgnd(plat::Dc&) { return TRUE; }

void CaptionBar::OnPaint() {
    plat::PaintInfo ps;
    plat::Dc* dc = BeginPaint(ps);
    if (!painted_) {
        painted_ = true;
        // Must come before ExcludeButtons, so that the rectangles of the new buttons are already
        // clipped out in this first paint.
        if (menuResource_) BuildMenuButtons();
    }
    const plat::Rect client = GetClientRect();
    if (client.IsEmpty()) {
        EndPaint(ps);
        return;
    }
    ExcludeButtons(dc);
    plat::Rect area = client;
    if (webStrip_) area.bottom = std::max(area.top, area.bottom - 28);
    // The bitmap is kept between paints and recreated only when the client size changes.
    if (offscreen_.Width() != client.Width() || offscreen_.Height() != client.Height())
        offscreen_.Create(client.Width(), client.Height());
    plat::Dc mem(offscreen_);
    mem.FillSolidRect(area, plat::GetSysColor(COLOR_BTNFACE));
    {
        plat::ResourceModuleScope scope(g_hResDll);
        g_GdiHelper.DrawBitmap(&mem, plat::ResId("IDB_CAPTIONBAR_BK"), area.left, area.top, area.Width(),
                               std::max(area.Height(), 1));
    }

    // Title between the last menu button and the command buttons.
    int r = 0;
    for (const plat::Rect& m : menuRects_)
        if (m.right != 0) r = m.right;
    r += 5;
    const plat::Rect limit = LimitRect();
    const int R = limit.left - 5;
    // Assumes 6 pixels per GBK byte, half the height of the 12 pixel font.
    const int w = 6 * GbkBytes(title_);
    titleRect_ = plat::Rect{};
    if (MenuButtonCount() > 0 && R - r >= 56) {
        // Centres the title in the gap. With r = 305, R = 505 and 20 bytes, w is 120 and the text
        // starts at 345. If w is 300 the centred start would be 255, so it is held at 305 and the
        // beginning of the title stays visible.
        const int left = std::max(r, r + (R - r - w) / 2);
        titleRect_ = plat::Rect{left, 2, left + w, limit.Height() + 2};
    }

    if (hasLogo_) g_GdiHelper.DrawTransparentBitmap(&mem, logoPos_.x, logoPos_.y, logo_.Width(), logo_.Height(),
                                                    logo_.Width(), logo_.Height(), kLogoMask, &logo_);
    else if (!smallIcon_.IsNull()) mem.DrawIconEx(logoPos_.x, logoPos_.y, smallIcon_, 16, 16);

    if (!titleRect_.IsEmpty()) {
        mem.SetBkMode(TRANSPARENT);
        plat::Font font;
        font.CreateFont(12, 0, 0, 0, FW_DONTCARE, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
        plat::Font* old = mem.SelectObject(&font);
        plat::Window* frame = Frame();
        const bool active = frame && plat::GetActiveWindow() == frame;
        mem.SetTextColor(active ? RGB(255, 0, 0) : RGB(0, 0, 0));
        plat::Rect t = titleRect_;
        mem.DrawText(title_, t, DT_VCENTER | DT_SINGLELINE);
        // The font is destroyed at the end of this block and must not still be selected into the
        // DC then.
        mem.SelectObject(old);
    }
    dc->BitBlt(area.left, area.top, area.Width(), area.Height(), &mem, area.left, area.top, SRCCOPY);
    EndPaint(ps);
}

// Starts moving the frame, unless it is maximized. The capture keeps mouse messages coming when
// the cursor leaves the bar.
void CaptionBar::OnLButtonDown(UINT flags, plat::Point p) {
    plat::Window* frame = Frame();
    if (!dragging_ && frame && frame != this && !frame->IsZoomed()) {
        plat::GetCursorPos(dragPoint_);
        dragging_ = true;
        SetCapture();
    }
    plat::ControlBar::OnLButtonDown(flags, p);
}

void CaptionBar::OnMouseMove(UINT flags, plat::Point p) {
    if ((flags & MK_LBUTTON) && dragging_) {
        plat::Point now;
        // Screen coordinates are needed because the bar moves with the frame, which would shift
        // client coordinates during the drag. Going from (100,100) to (110,95) moves the frame by
        // +10 and -5, and the new point becomes the next reference.
        plat::GetCursorPos(now);
        if (now != dragPoint_) {
            if (plat::Window* frame = Frame(); frame && frame != this) {
                const plat::Rect r = frame->GetWindowRect();
                frame->SetWindowPos(nullptr, r.left + now.x - dragPoint_.x, r.top + now.y - dragPoint_.y, 0, 0,
                                    SWP_NOSIZE | SWP_NOZORDER);
            }
            dragPoint_ = now;
        }
    }
    plat::ControlBar::OnMouseMove(flags, p);
}

void CaptionBar::OnLButtonUp(UINT flags, plat::Point p) {
    if (plat::GetCapture() == this) plat::ReleaseCapture();
    dragging_ = false;
    plat::ControlBar::OnLButtonUp(flags, p);
}

void CaptionBar::OnCaptureChanged(plat::Window* next) {
    // Ends the drag when another window takes the capture, since the button release may then never
    // arrive here.
    if (next != this) dragging_ = false;
    plat::ControlBar::OnCaptureChanged(next);
}

void CaptionBar::OnLButtonDblClk(UINT flags, plat::Point p) {
    plat::Window* frame = Frame();
    SendSysCommand(frame && frame->IsZoomed() ? SC_RESTORE : SC_MAXIMIZE);
    plat::ControlBar::OnLButtonDblClk(flags, p);
}
