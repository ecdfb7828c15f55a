/*
 * Works in two modes, picked by g_CustomMenu. In the drawn mode, painting measures the menu row
 * and stores title_, minX_, buttonsX_ and drawn_ in window coordinates, and the mouse code tests
 * against those stored values, so presses count only after a paint has found room for the caption.
 * Messages enter through Handle, which for the mouse and paint work runs the frame's own handling
 * before the caption's. A press is kept in pressed_ or selected_ until the mouse is released or
 * moves off the item. In custom-menu mode the bar shows the title, and OnCaptionMenu builds its
 * popups from menu resources, adapted to settings and market flags.
 */
#include "app/frame/frame_caption.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "app/frame/child_frame.h"
#include "app/frame/frame_menus.h"
#include "app/frame/main_toolbar.h"
#include "app/login/login_config.h"
#include "app/main_app.h"
#include "comm/comm_globals.h"
#include "controls/caption_bar.h"
#include "controls/frame_hooks.h"
#include "controls/gdi_helper.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/ui_utils.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/notify.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"
#include "platform/toolbar.h"
#include "res/toolbar_art.h"
#include "res/window_buttons.h"
#include "units/layout/layout_catalog.h"

namespace {

constexpr int kTitleHeight = 19;
constexpr int kButtonPitch = 60;
constexpr int kButtonWidth = 57;

// Strips blanks and tabs at both ends only; a string made of nothing else comes back empty. Once a
// first other character is found a last one exists too, so the second search needs no check.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool StartsWithHttp(const std::string& s) {
    if (s.size() < 4) return false;
    for (int i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(s[static_cast<std::size_t>(i)])) != "http"[i]) return false;
    return true;
}

// The two macros keep the sign, so points on a monitor left of or above the primary one stay
// negative.
plat::Point PointOfLParam(LPARAM lp) { return plat::Point{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

// Keeps the count within the table whatever the global holds; the loops that index g_FrameButtons
// rely on it.
int ButtonCount() { return std::clamp(g_FrameButtonCount, 0, kMaxFrameButtons); }

// A caption-menu label: trimmed, bounded, then padded with tabs to 12 bytes.
std::string PaddedLabel(const std::string& text) {
    std::string label = plat::Utf8CutToGbkBytes(Trim(text), 47);
    const std::size_t n = plat::GbkLength(label);
    // Lengths count in GBK bytes, where a Chinese character takes two: "深度" is 4 bytes and gets 8
    // tabs, and a label of 12 bytes or more gets none.
    if (n < 12) label.append(12 - n, '\t');
    return label;
}

// Deep copy, one call per menu level. When AppendPopup returns null, that sub-menu's content is
// left out and the copy goes on with the next item.
void CopyMenu(const plat::Menu& from, plat::Menu& to) {
    for (const plat::MenuItem& item : from.Items()) {
        if (item.sub) {
            if (plat::Menu* sub = to.AppendPopup(item.text, item.flags & ~MF_POPUP)) CopyMenu(*item.sub, *sub);
        } else {
            to.AppendMenu(item.flags, item.id, item.text);
        }
    }
}

// The images of toolbar 128 for the caption menus (menus do not own them).
const plat::ImageList* MenuImages(std::vector<UINT>* commands) {
    static plat::ImageList images;
    static std::vector<UINT> ids;
    static bool tried = false;
    // The load is tried once per run. The flag is set before loading, so a failure is remembered
    // and not repeated each time a menu opens; an empty id list then stands for "no images". The
    // static storage keeps the images alive for the menus that point at them.
    if (!tried) {
        tried = true;
        if (!LoadToolbarResource(plat::ResId(kMainToolbarId), &ids) ||
            !LoadStripImageList(plat::ResId(kMainToolbarId), kMainToolbarImage, images))
            ids.clear();
    }
    *commands = ids;
    return ids.empty() ? nullptr : &images;
}

}  // namespace

FrameCaption::FrameCaption(plat::MdiFrameWnd& frame) : frame_(frame) {}

// Members are destroyed in reverse order, so barMenu_ would go before bar_, which was given a
// pointer to it. Taking the bar down here first prevents that.
FrameCaption::~FrameCaption() { DestroyCaptionBar(); }

bool FrameCaption::CreateCaptionBar() {
    if (bar_) return true;
    auto bar = std::make_unique<CaptionBar>();
    if (!bar->Create(&frame_, CaptionBar::kBarId)) return false;
    // The member is set only once the window exists, so a failed Create leaves bar_ null and a
    // later call can try again.
    bar_ = std::move(bar);
    const unsigned id = GetChromeSettings().whichScreen >= 2 ? 555 : 128;
    // A menu that does not load is no failure: the bar stays, without menu buttons.
    if (LoadProgramMenu(id, barMenu_)) bar_->SetMenu(&barMenu_);
    frame_.RecalcLayout();
    return true;
}

void FrameCaption::DestroyCaptionBar() {
    if (bar_ && bar_->IsWindow()) bar_->DestroyWindow();
    bar_.reset();
}

// Window coordinates start at the frame's outer top left corner, the same origin as the device
// context of GetWindowDC. With the window's left edge at 100, screen x 340 becomes 240.
plat::Point FrameCaption::ToWindow(plat::Point screen) const {
    const plat::Rect wr = frame_.GetWindowRect();
    return plat::Point{screen.x - wr.left, screen.y - wr.top};
}

// When the answer is false, base has not run and the message is still the caller's to process.
// When it is true, the caller must not process it again.
bool FrameCaption::Handle(UINT msg, WPARAM wp, LPARAM lp, const std::function<LRESULT()>& base, LRESULT* result) {
    *result = 0;
    // The non-client mouse messages are read as relative to the window and moved to screen
    // coordinates here. WM_NCHITTEST and UM_CAPTION_MENU below take their point as a screen point
    // unchanged.
    auto screenOf = [this](LPARAM l) {
        const plat::Point p = PointOfLParam(l);
        const plat::Rect wr = frame_.GetWindowRect();
        return plat::Point{p.x + wr.left, p.y + wr.top};
    };
    switch (msg) {
    case WM_NCPAINT:
        OnNcPaint([&] { base(); });
        return true;
    case WM_PAINT:
        *result = base();
        // The frame's client paint covers the menu row the caption lives in.
        if (!g_CustomMenu && drawn_) DrawMenuBarCaption(nullptr);
        return true;
    case WM_ACTIVATE:
        *result = base();
        // base has already painted for this message, so no default paint is passed and only the
        // caption is drawn again.
        if (!g_CustomMenu) OnNcPaint(nullptr);
        return true;
    case WM_NCHITTEST:
        *result = HitTest(PointOfLParam(lp), base());
        return true;
    case WM_NCLBUTTONDOWN:
        *result = base();
        OnNcLButtonDown(screenOf(lp));
        return true;
    case WM_NCMOUSEMOVE:
        *result = base();
        OnNcMouseMove(screenOf(lp));
        return true;
    case WM_NCLBUTTONUP:
        *result = base();
        OnNcLButtonUp(screenOf(lp));
        return true;
    case WM_NCRBUTTONUP:
        *result = base();
        OnNcRButtonUp(screenOf(lp));
        return true;
    case UM_CAPTION_MENU:
        OnCaptionMenu(static_cast<int>(wp), PointOfLParam(lp));
        return true;
    case WM_INITMENUPOPUP:
        *result = base();
        // Runs after base so that these adjustments are the last before the popup shows. The high
        // word of lp is non-zero for the window menu.
        AdjustMenuOnOpen(frame_.GetMenu(), plat::Menu::FromHandle(reinterpret_cast<HMENU>(wp)), HIWORD(lp) != 0);
        return true;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const plat::NmHdr*>(lp);
        // The code is tested before lp is read as NmToolbar, because only the drop-down notice is
        // known to carry that larger structure.
        if (hdr == nullptr || hdr->code != TBN_DROPDOWN) return false;
        auto* bar = dynamic_cast<plat::ToolBar*>(plat::Window::FromHandle(hdr->hwndFrom));
        if (bar == nullptr) return false;
        const auto* nm = reinterpret_cast<const plat::NmToolbar*>(lp);
        plat::Rect r = nm->rcButton;
        // The button rectangle comes in the toolbar's client coordinates, while the drop-down is
        // placed on the screen.
        bar->ClientToScreen(r);
        const bool vertical = (bar->GetBarStyle() & CBRS_ORIENT_VERT) != 0;
        // False for a button without a drop-down, so that the frame's other handlers can still
        // answer the notice.
        if (!ShowToolbarDropDown(&frame_, static_cast<UINT>(nm->iItem), r, vertical)) return false;
        *result = TBDDRET_DEFAULT;
        return true;
    }
    default:
        return false;
    }
}

// ---- Painting ---------------------------------------------------------------------------

std::string FrameCaption::PageText() const {
    if (playing_) return " 版面播放中..";
    if (!CurrentViewValid()) return {};
    plat::MdiChildWnd* child = frame_.MDIGetActive();
    if (child == nullptr) return {};
    std::string text = child->GetWindowText();
    // Only the part after the first '-' is shown: "A-B-C" gives " B-C". A title without a dash is
    // used whole.
    if (const auto dash = text.find('-'); dash != std::string::npos) text = text.substr(dash + 1);
    text = Trim(text);
    // The leading blank separates the page from the brand, as the two are drawn directly one after
    // the other.
    return text.empty() ? text : " " + text;
}

std::string FrameCaption::CaptionText() const {
    if (playing_) return g_AppTitle + " 版面播放中..";
    const std::string page = PageText();
    // " " + the page, the blank also when there is no page.
    return g_AppTitle + (page.empty() ? " " : page);
}

void FrameCaption::OnNcPaint(const std::function<void()>& defaultPaint) {
    // Setting the title or the menu bar's region can bring in another non-client paint. A nested
    // call returns at once, without its default paint, so painting cannot recurse.
    if (inPaint_) return;
    inPaint_ = true;
    const std::string text = CaptionText();
    // The title is set only when it differs, which spares the bar a needless update at each paint.
    if (bar_ && bar_->IsWindow() && bar_->Title() != text) bar_->SetTitle(text.c_str());
    if (!g_CustomMenu)
        DrawMenuBarCaption(defaultPaint);
    else
        FillFrameBorder(&frame_, g_FrameBorderStyle == 4 ? RGB(110, 0, 0) : RGB(45, 45, 45));
    inPaint_ = false;
}

void FrameCaption::DrawWindowButton(plat::Dc* dc, int item, bool pressed) {
    unsigned id = 0;
    switch (item) {
    case kMinimize: id = pressed ? kBmpMinimizePressed : kBmpMinimizeNormal; break;
    case kMaximize:
        // The middle button shows the restore picture while the frame is maximised; the state is
        // read at each draw, so it follows the window.
        id = frame_.IsZoomed() ? (pressed ? kBmpRestorePressed : kBmpRestoreNormal)
                               : (pressed ? kBmpMaximizePressed : kBmpMaximizeNormal);
        break;
    default: id = pressed ? kBmpClosePressed : kBmpCloseNormal; break;
    }
    const plat::Bitmap bmp = plat::LoadBitmapResource(plat::kProgramModule, plat::ResId(id));
    // The buttons stand 17 pixels apart: in a window 800 wide minX_ is 745 and they start at 745,
    // 762 and 779. Both minX_ and title_ must be set before this call.
    g_GdiHelper.DrawBitmap(dc, &bmp, minX_ + 17 * item, title_.top + 1, 0, 0);
}

void FrameCaption::DrawMenuBarCaption(const std::function<void()>& defaultPaint) {
    // The default paint comes first, since it would otherwise cover the caption.
    if (defaultPaint) defaultPaint();
    plat::Menu* menu = frame_.GetMenu();
    plat::MenuBar* mb = frame_.GetMenuBar();
    if (menu == nullptr || mb == nullptr || !mb->IsWindow() || menu->GetMenuItemCount() == 0) return;
    plat::Rect item = mb->ItemRect(menu->GetMenuItemCount() - 1);
    mb->ClientToScreen(item);
    const plat::Rect wr = frame_.GetWindowRect();
    const int L = item.right - wr.left + 3;
    const int T = item.top - wr.top;
    // 55 pixels stay free at the right for the window buttons, which need 2 * 17 + 16 = 50. With a
    // window 800 wide and L at 300, W is 445.
    const int W = wr.Width() - L - 55;
    const plat::Rect mbr = mb->GetWindowRect();
    // No room, or the row starts too far down: the caption is given up. drawn_ at 0 stops the
    // button handling, and removing the region gives the menu bar its full width back.
    if (W <= 0 || T > 15) {
        drawn_ = 0;
        if (mb->GetWindowRgn()) mb->SetWindowRgn(nullptr, TRUE);
        return;
    }
    // The menu bar keeps its items; the rest of its row is the caption's.
    const int keep = L - (mbr.left - wr.left);
    const plat::Region* now = mb->GetWindowRgn();
    plat::Rect box;
    if (now != nullptr) now->GetRgnBox(&box);
    // The region is replaced only when its box has changed. Setting it redraws the menu bar, which
    // would otherwise happen at every paint.
    if (now == nullptr || box.left != 0 || box.right != keep || box.bottom != mbr.Height()) {
        plat::Region rg;
        rg.CreateRectRgn(0, 0, keep, mbr.Height());
        mb->SetWindowRgn(&rg, TRUE);
    }
    title_ = plat::Rect{L, T, L + W, T + kTitleHeight};
    drawn_ = 1;
    const std::string brand = g_HKVersionOn ? "穹岱汐港股通" : "澈岫霖棠决策版";

    plat::Bitmap bmp(W, kTitleHeight);
    plat::Dc mem(bmp);
    mem.FillSolidRect(plat::Rect{0, 0, W, kTitleHeight}, plat::GetSysColor(COLOR_BTNFACE));
    mem.SetBkMode(TRANSPARENT);
    const std::string page = PageText();
    const int n = ButtonCount();
    // The frame buttons are set against the right end: three of them in a W of 445 start at 445 -
    // 180 - 2 = 263. When they need more than W they start at 0.
    int x0 = W - kButtonPitch * n - 2;
    if (x0 < 0) x0 = 0;
    // Kept in window coordinates for the mouse code, while x0 counts within the off-screen bitmap.
    buttonsX_ = L + x0;
    for (int i = 0; i < n; ++i) {
        const plat::Rect r{x0 + kButtonPitch * i, 1, x0 + kButtonPitch * i + kButtonWidth, 18};
        GdiHelper::DrawRoundButton(&mem, r, g_FrameButtons[i].label.c_str(), FALSE, kCaptionFrameButtonText);
    }
    plat::Font font;
    font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    plat::Font* old = mem.SelectObject(&font);
    const int w1 = mem.GetTextExtent(brand).cx;
    const int w2 = page.empty() ? 0 : mem.GetTextExtent(page).cx;
    // Texts that do not fit are left out whole, never cut.
    if (w1 + w2 < x0) {
        // Centres both texts as one block left of the buttons: with x0 at 263 and widths of 84 and
        // 56, it starts at 61.
        const int x = (x0 - w1 - w2) / 2;
        mem.SetTextColor(RGB(255, 0, 0));
        mem.TextOut(x, 2, brand);
        if (!page.empty()) {
            mem.SetTextColor(RGB(0, 0, 255));
            mem.TextOut(x + w1, 2, page);
        }
    }
    // font is declared after mem and is destroyed before it, so it must be deselected here.
    if (old) mem.SelectObject(old);

    plat::Dc* dc = frame_.GetWindowDC();
    if (dc == nullptr) return;
    // The strip is composed off screen and copied in one step, so the half-drawn state is never
    // seen.
    dc->BitBlt(L, T, W, kTitleHeight, &mem, 0, 0, SRCCOPY);
    // The title now ends where the frame buttons begin. HitTest then offers only the text part for
    // dragging, and the buttons keep getting their clicks.
    if (n > 0) title_.right = L + x0;
    minX_ = wr.Width() - 55;
    for (int k = kMinimize; k <= kClose; ++k) DrawWindowButton(dc, k, false);
    frame_.ReleaseDC(dc);
}

// ---- Input --------------------------------------------------------------------------------

BOOL FrameCaption::TrackCaptionItem(int item, int screenX, int screenY, BOOL pressed) {
    const plat::Point p = ToWindow(plat::Point{screenX, screenY});
    const int T = title_.top;
    if (item >= kFrameButton0) {
        const int i = item - kFrameButton0;
        if (i >= ButtonCount()) return FALSE;
        const plat::Rect r{buttonsX_ + kButtonPitch * i, T + 1, buttonsX_ + kButtonPitch * i + kButtonWidth, T + 18};
        if (!r.Contains(p)) return FALSE;
        plat::Dc* dc = frame_.GetWindowDC();
        // The point is on the button even if it cannot be drawn, so the click still counts.
        if (dc == nullptr) return TRUE;
        GdiHelper::DrawRoundButton(dc, r, g_FrameButtons[i].label.c_str(), pressed, kCaptionFrameButtonText);
        frame_.ReleaseDC(dc);
        return TRUE;
    }
    if (item < kMinimize || item > kClose) return FALSE;
    const int x = minX_ + 17 * item;
    const plat::Rect r{x, T, x + 16, T + 16};
    if (!r.Contains(p)) return FALSE;
    plat::Dc* dc = frame_.GetWindowDC();
    if (dc == nullptr) return TRUE;
    DrawWindowButton(dc, item, pressed != 0);
    frame_.ReleaseDC(dc);
    return TRUE;
}

void FrameCaption::OnNcLButtonDown(plat::Point s) {
    if (g_CustomMenu || !drawn_) return;
    // The search ends at the first hit, so one press marks one item; the mouse-move code relies on
    // that.
    for (int item : {kMinimize, kMaximize, kClose}) {
        if (TrackCaptionItem(item, s.x, s.y, TRUE)) {
            pressed_[item] = 1;
            return;
        }
    }
    for (int i = 0; i < ButtonCount(); ++i) {
        if (TrackCaptionItem(kFrameButton0 + i, s.x, s.y, TRUE)) {
            selected_ = i;
            return;
        }
    }
}

void FrameCaption::ReleaseAll() {
    pressed_[0] = pressed_[1] = pressed_[2] = 0;
    selected_ = -1;
}

// Moving off a held item cancels the press: the item is drawn raised and forgotten, and coming
// back with the button still down does not press it again.
void FrameCaption::OnNcMouseMove(plat::Point s) {
    if (g_CustomMenu) return;
    if (!pressed_[0] && !pressed_[1] && !pressed_[2] && selected_ < 0) return;
    const plat::Point p = ToWindow(s);
    const int T = title_.top;
    if (selected_ >= 0) {
        const int i = selected_;
        const plat::Rect r{buttonsX_ + kButtonPitch * i, T + 1, buttonsX_ + kButtonPitch * i + kButtonWidth, T + 18};
        if (r.Contains(p)) return;
        // The number of buttons may have shrunk since the press; the label is read only while the
        // index is still valid.
        if (i < ButtonCount()) {
            if (plat::Dc* dc = frame_.GetWindowDC()) {
                GdiHelper::DrawRoundButton(dc, r, g_FrameButtons[i].label.c_str(), FALSE, kCaptionFrameButtonText);
                frame_.ReleaseDC(dc);
            }
        }
        ReleaseAll();
        return;
    }
    const int item = pressed_[kClose] ? kClose : pressed_[kMaximize] ? kMaximize : kMinimize;
    const int x = minX_ + 17 * item;
    if (plat::Rect{x, T, x + 16, T + 16}.Contains(p)) return;
    if (plat::Dc* dc = frame_.GetWindowDC()) {
        DrawWindowButton(dc, item, false);
        frame_.ReleaseDC(dc);
    }
    ReleaseAll();
}

void FrameCaption::OnNcLButtonUp(plat::Point s) {
    if (g_CustomMenu || !drawn_) return;
    if (TrackCaptionItem(kMinimize, s.x, s.y, FALSE)) {
        pressed_[kMinimize] = 0;
        frame_.SendMessage(WM_COMMAND, kCmdFrameMinimize, 0);
        return;
    }
    if (TrackCaptionItem(kMaximize, s.x, s.y, FALSE)) {
        pressed_[kMaximize] = 0;
        // Sent for the middle button in both states, maximised or not; the command's handler
        // decides what follows.
        frame_.SendMessage(WM_COMMAND, kCmdRestoreFromTray, 0);
        return;
    }
    if (TrackCaptionItem(kClose, s.x, s.y, FALSE)) {
        pressed_[kClose] = 0;
        // Posted, not sent, so that this handler has returned before the close takes the frame
        // apart.
        frame_.PostMessage(WM_CLOSE);
        return;
    }
    for (int i = 0; i < ButtonCount(); ++i) {
        if (TrackCaptionItem(kFrameButton0 + i, s.x, s.y, FALSE)) {
            // Cleared before the action, which may run a dialog or start other message handling.
            selected_ = -1;
            ClickFrameButton(i);
            return;
        }
    }
}

// i must be below ButtonCount(). A non-zero kind runs a frame command; kind 0 opens execFile, as a
// web address or as a program.
void FrameCaption::ClickFrameButton(int i) {
    const FrameButton& b = g_FrameButtons[i];
    if (b.kind != 0) {
        frame_.PostMessage(WM_COMMAND, b.command, 0);
        return;
    }
    const FrameHooks& h = GetFrameHooks();
    if (StartsWithHttp(b.execFile)) {
        // The opener takes web addresses only (http and https).
        if (h.dispatchInternalUrl) h.dispatchInternalUrl(&frame_, b.execFile, GetChromeSettings().webOpenMode);
        return;
    }
    // A program of the program folder, never outside it, started without a shell.
    std::string folder = g_AppPath;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::string path, error;
    if (!plat::JoinContained(folder, b.execFile, path, &error)) {
        DataLog("frame button program refused: " + error);
        return;
    }
    if (h.launchTradeClient) h.launchTradeClient(path, std::string());
}

LRESULT FrameCaption::HitTest(plat::Point screen, LRESULT hit) const {
    if (g_CustomMenu) return hit;
    const plat::Point w = ToWindow(screen);
    if (hit == HTCLIENT) {
        // The part of the menu row the menu bar leaves to the caption.
        if (plat::MenuBar* mb = frame_.GetMenuBar(); mb && mb->IsWindow() && mb->IsWindowVisible() &&
                                                     mb->GetWindowRect().Contains(screen))
            hit = HTMENU;
    }
    // Points on the frame buttons lie right of title_ and keep HTMENU, so pressing them does not
    // drag the window.
    if (hit == HTMENU && drawn_ && title_.Contains(w)) return HTCAPTION;
    return hit;
}

void FrameCaption::OnNcRButtonUp(plat::Point s) {
    if (g_CustomMenu) return;
    const plat::Point p = ToWindow(s);
    if (p.y < 0 || p.y >= 20) return;
    plat::Menu menu;
    if (!LoadProgramMenu(kCaptionMenuResource, menu)) return;
    if (plat::Menu* sub = menu.GetSubMenu(kCaptionSubMenu)) sub->TrackPopupMenu(TPM_RIGHTBUTTON, s.x, s.y, &frame_);
}

// ---- Caption menus ------------------------------------------------------------------------

void FrameCaption::TrackMenu(plat::Menu& popup, plat::Point s) {
    std::vector<UINT> commands;
    if (const plat::ImageList* images = MenuImages(&commands)) popup.SetCommandImages(images, commands);
    popup.TrackPopupMenu(TPM_RIGHTBUTTON, s.x, s.y, &frame_);
}

// n picks the menu: 0 opens nothing, 999 the whole program menu as one popup, and any other
// positive n the n-th popup of menu 455, counted from one, so that 4 means position 3.
void FrameCaption::OnCaptionMenu(int n, plat::Point s) {
    if (n == 0) return;
    if (n == 999) {
        plat::Menu main;
        if (!LoadProgramMenu(128, main)) return;
        // Built from copies: the loaded menu keeps its own sub-menus.
        plat::Menu whole;
        whole.CreatePopupMenu();
        const int c = main.GetMenuItemCount();
        for (int p = 0; p < c; ++p) {
            const plat::Menu* from = main.GetSubMenu(p);
            if (from == nullptr) continue;
            auto copy = std::make_unique<plat::Menu>();
            copy->CreatePopupMenu();
            CopyMenu(*from, *copy);
            // The first two popups are known by their place from the front, the last three by
            // their place from the end. With nine, positions 0, 1, 6, 7 and 8 are adjusted and 2
            // to 5 stay as loaded. With few popups the earlier tests win.
            if (p == 0) {
                AdjustMainMenu(copy.get(), 1, true);
            } else if (p == 1) {
                AdjustMainMenu(copy.get(), 3, true);
                if (plat::Menu* ninth = copy->GetSubMenu(8)) AdjustMainMenu(ninth, 2, true);
            } else if (p == c - 1) {
                AdjustMainMenu(copy.get(), 6, true);
            } else if (p == c - 2) {
                AdjustMainMenu(copy.get(), 5, true);
            } else if (p == c - 3) {
                AdjustMainMenu(copy.get(), 4, true);
            }
            whole.AppendPopup(std::move(copy), PaddedLabel(main.GetMenuString(static_cast<UINT>(p), MF_BYPOSITION)));
        }
        bool special = false;
        if (GetChromeSettings().whichScreen < 2) {
            // Third place when there are more than two popups, otherwise at the end, which is what
            // -1 means.
            const UINT at = whole.GetMenuItemCount() > 2 ? 2u : static_cast<UINT>(-1);
            if (plat::Menu* depth = whole.InsertPopup(at, MF_BYPOSITION | MF_POPUP, PaddedLabel("深度"))) {
                FillSpecialMenu(depth);
                special = true;
            }
        }
        if (g_HasDS) {
            // The popup inserted above moved the later ones by one, so the wanted place moves from
            // 4 to 5.
            const int want = special ? 5 : 4;
            const UINT at = whole.GetMenuItemCount() > want ? static_cast<UINT>(want) : static_cast<UINT>(-1);
            if (plat::Menu* ext = whole.InsertPopup(at, MF_BYPOSITION | MF_POPUP, PaddedLabel(g_FundMarketName))) {
                BuildExtHostMenu(ext);
                BuildExtMarketPopup(ext);
            }
        }
        TrackMenu(whole, s);
        return;
    }
    plat::Menu menu;
    if (n < 0 || !LoadProgramMenu(455, menu)) return;
    plat::Menu* sub = menu.GetSubMenu(n - 1);
    if (sub == nullptr) return;
    auto switchTo = [](int kind, int code) {
        if (const auto& f = GetViewServices().switchView) f(kind, code);
    };
    switch (n) {
    case 4:
        if (g_HasDS) {
            AppendExtMarketMenu(sub, false);
            // Splits the long list into two columns: 30 entries break at position 15.
            SetMenuColumnBreak(sub->GetMenuItemCount() / 2, sub);
        }
        break;
    case 6:
        if (g_HasDS && g_ExtHostOnline.load()) {
            AppendExtMarketMenu(sub, true);
            SetMenuColumnBreak(sub->GetMenuItemCount() / 2, sub);
        }
        break;
    case 14:
    case 34:
        // The view is switched before the menu opens, so the menu is shown over the new view.
        if (g_FrameBorderStyle == 1) switchTo(2, 300);
        break;
    case 19:
        if (g_FrameBorderStyle == 1) switchTo(2, 501);
        break;
    case 35:
        // The first 11 entries stay; whatever follows them is replaced by the layout pages, read
        // afresh at each opening.
        if (plat::Menu* pages = sub->GetSubMenu(8)) {
            while (pages->GetMenuItemCount() > 11) pages->DeleteMenu(11, MF_BYPOSITION);
            GetLayoutPageCatalog().Reload();
            AppendLayoutPageMenu(pages);
        }
        if (g_SideTreeOpen == 0 && sub->FindItem(629, MF_BYCOMMAND)) sub->DeleteMenu(629, MF_BYCOMMAND);
        break;
    case 37: AdjustMainMenu(sub, 5, true); break;
    case 38: AdjustMainMenu(sub, 6, true); break;
    default: break;
    }
    // sub belongs to menu, which lives until the popup has closed.
    TrackMenu(*sub, s);
}
