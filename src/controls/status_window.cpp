/*
 * Draws a status window as a strip of eight panes and answers the mouse on it. Paint computes each
 * pane from the client width and the settings, composes everything in an offscreen bitmap and
 * copies it out in one go. Painting also leaves state for the mouse handlers: the column and
 * notice rectangles, and which host a click may reconnect. A timer flips a blink phase that
 * alternates the two instruments of a column and forces a repaint. The shared image lists are
 * built on demand and must exist before any icon is drawn.
 */
#include "controls/status_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "comm/main_frame_replies.h"
#include "controls/draw_helper.h"
#include "controls/frame_hooks.h"
#include "controls/gdi_helper.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/stock_kinds.h"
#include "platform/menu.h"
#include "platform/paths.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"

// Shared image lists, filled by EnsureStatusImages; an image's index is the number its tile
// function was called with.
plat::ImageList g_hToolImages;
plat::ImageList g_hArrowImages;
plat::ImageList g_hTreeImages;

// The first argument is ignored. A class that is already registered counts as success, so each new
// window can call this again. Null or empty names are refused.
bool RegisterSkinWindowClass(void*, const char* className) {
    if (!className || !*className) return false;
    if (plat::FindWindowClass(className)) return true;
    plat::WindowClass cls;
    cls.name = className;
    // CS_DBLCLKS is what makes Windows send double-click messages; without it OnLButtonDblClk
    // would not run.
    cls.style = CS_DBLCLKS | CS_PARENTDC;
    // There is no background brush because Paint covers the whole client area itself.
    cls.hasBackground = false;
    plat::RegisterWindowClass(cls);
    return true;
}

namespace {

// The transparent colour of all the built-in art: each tile is first filled with it, and the lists
// are told to mask it out. A mark drawn in exactly this colour would vanish.
constexpr COLORREF kKey = RGB(255, 0, 255);

// Built-in tool art: a small rounded tile per image, a mark of its own in it.
plat::Bitmap ToolTile(int i) {
    // One colour per tool image, by index. An index with no case in the switch below, such as 3 or
    // 4, gets the plain tile without a mark.
    static const COLORREF kTile[kToolImageCount] = {
        RGB(70, 110, 190), RGB(70, 110, 190),  RGB(40, 150, 200), RGB(0, 0, 0),      RGB(0, 0, 0),
        RGB(200, 90, 40),  RGB(30, 150, 60),   RGB(150, 150, 150), RGB(190, 60, 60), RGB(150, 150, 150),
        RGB(90, 90, 160),  RGB(60, 140, 110),  RGB(60, 140, 110), RGB(170, 70, 70)};
    plat::Bitmap b(16, 16);
    b.Fill(kKey);
    plat::Dc dc(b);
    plat::Brush brush(kTile[i]);
    plat::Pen pen(PS_SOLID, 1, DarkenColor(60, kTile[i]));
    dc.SelectObject(&brush);
    dc.SelectObject(&pen);
    dc.RoundRect(1, 2, 15, 15, 4, 4);
    // The tile's body is finished by now; the marks are drawn with this pen over it, and Ellipse
    // and Rectangle still fill with the tile brush.
    plat::Pen white(PS_SOLID, 1, RGB(255, 255, 255));
    dc.SelectObject(&white);
    switch (i) {
    case 0:  // close the rows: a cross
        dc.MoveTo(5, 6), dc.LineTo(11, 12), dc.MoveTo(10, 6), dc.LineTo(4, 12);
        break;
    case 1:  // open the rows: three lines
        for (int y = 5; y <= 11; y += 3) dc.MoveTo(4, y), dc.LineTo(12, y);
        break;
    case 2:  // customer service: a speech mark
        dc.Ellipse(4, 5, 12, 11), dc.MoveTo(6, 11), dc.LineTo(5, 13);
        break;
    case 5:  // monitor: an eye
        dc.Ellipse(3, 6, 13, 11), dc.SetPixel(8, 8, RGB(255, 255, 255));
        break;
    case 6:
    case 7:  // radar: a sweep
        dc.Ellipse(3, 4, 13, 14), dc.MoveTo(8, 9), dc.LineTo(12, 5);
        break;
    case 8:
    case 9:  // alerts: a bell
        dc.MoveTo(8, 4), dc.LineTo(8, 6), dc.Rectangle(5, 6, 11, 11), dc.MoveTo(4, 11), dc.LineTo(12, 11);
        break;
    case 10:  // system state: bars
        // The bars get taller to the right: x = 5, 8, 11, starting at y = 12 and running up to y =
        // 9, 7, 5.
        for (int k = 0; k < 3; ++k) dc.MoveTo(5 + 3 * k, 12), dc.LineTo(5 + 3 * k, 9 - 2 * k);
        break;
    case 11:  // more: a plus
        dc.MoveTo(4, 8), dc.LineTo(12, 8), dc.MoveTo(8, 4), dc.LineTo(8, 12);
        break;
    case 12:  // less: a minus
        dc.MoveTo(4, 8), dc.LineTo(12, 8);
        break;
    case 13:  // close: a bold cross
        // The cross is drawn twice, one pixel apart, which makes its strokes bolder than those of
        // image 0.
        for (int d = 0; d < 2; ++d) dc.MoveTo(4 + d, 5), dc.LineTo(11 + d, 12), dc.MoveTo(11 + d, 5), dc.LineTo(4 + d, 12);
        break;
    default: break;
    }
    return b;
}

// The index packs two facts: i / 2 is the direction and the low bit says the value is negative,
// which picks a paler shade. For example i = 3 is a pale green down arrow. DrawMarketGauge builds
// its marks by the same scheme, so the two must change together.
plat::Bitmap ArrowTile(int i) {
    plat::Bitmap b(7, 7);
    b.Fill(kKey);
    const bool neg = (i & 1) != 0;
    const int kind = i / 2;  // 0 up, 1 down, 2 level
    const COLORREF c = kind == 0 ? (neg ? RGB(255, 128, 128) : RGB(255, 0, 0))
                                 : kind == 1 ? (neg ? RGB(128, 220, 128) : RGB(0, 170, 0)) : RGB(200, 200, 200);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            bool on = false;
            // Integer division shapes the triangle: for the up arrow, rows y = 1 to 5 allow a
            // distance of 0, 0, 1, 2, 3 from the centre column, so the widths are 1, 1, 3, 5 and 7
            // pixels. The down arrow mirrors this.
            if (kind == 0) on = y >= 1 && y <= 5 && std::abs(x - 3) <= (y - 1) * 3 / 4;
            else if (kind == 1) on = y >= 1 && y <= 5 && std::abs(x - 3) <= (5 - y) * 3 / 4;
            else on = y >= 2 && y <= 4 && x >= 1 && x <= 5;
            if (on) b.SetPixel(x, y, c);
        }
    return b;
}

// Built-in tree art, 12 x 12: folders and leaves, the pre-set orders' hollow
// boxes with an arrow (up for a buy), and the two trading buttons.
plat::Bitmap TreeTile(int i) {
    plat::Bitmap b(12, 12);
    b.Fill(kKey);
    // Right and bottom are exclusive, so tile's call with 0, 0, 12, 12 covers the whole bitmap and
    // no pixel outside it.
    auto fill = [&](int l, int t, int r, int bt, COLORREF c) {
        for (int y = t; y < bt; ++y)
            for (int x = l; x < r; ++x) b.SetPixel(x, y, c);
    };
    auto frame = [&](COLORREF c) {
        for (int k = 0; k < 12; ++k) {
            b.SetPixel(k, 0, c), b.SetPixel(k, 11, c);
            b.SetPixel(0, k, c), b.SetPixel(11, k, c);
        }
    };
    auto tile = [&](COLORREF c) { fill(0, 0, 12, 12, c); };
    const COLORREF white = RGB(255, 255, 255);
    switch (i) {
    case 4:
    case 5: {
        const COLORREF c = i == 4 ? kTreePresetBuy : kTreePresetSell;
        frame(c);
        for (int y = 3; y <= 8; ++y) b.SetPixel(6, y, c);
        // The shaft is the same for both arrows; tip is the row of the point and d the direction
        // the barbs trail away from it. For the buy, tip 3 and d 1 put barbs at (5,4), (7,4),
        // (4,5) and (8,5); for the sell, tip 8 and d -1 put them on rows 7 and 6.
        const int tip = i == 4 ? 3 : 8, d = i == 4 ? 1 : -1;
        b.SetPixel(5, tip + d, c), b.SetPixel(7, tip + d, c), b.SetPixel(4, tip + 2 * d, c), b.SetPixel(8, tip + 2 * d, c);
        break;
    }
    case 8:  // the order marks: a tile with two marks in it
        tile(kTreeMarksSwitch);
        for (int y = 3; y <= 4; ++y)
            for (int x = 3; x <= 8; ++x) b.SetPixel(x, y, white), b.SetPixel(x, y + 4, white);
        break;
    case 9:  // the order pane: a tile with a plus
        tile(kTreeOrderButton);
        for (int k = 3; k <= 8; ++k) b.SetPixel(k, 6, white), b.SetPixel(6, k, white);
        break;
    default: {  // folders (even) and leaves (odd)
        if (i % 2 == 0) fill(1, 3, 11, 10, RGB(220, 180, 60));
        else fill(3, 1, 9, 11, RGB(120, 120, 120));
        break;
    }
    }
    return b;
}

// The style skin library's bitmaps of the tool images.
const char* const kSkinNames[11] = {"IDB_STATUS_ROLLBTN_CLS", "IDB_STATUS_ROLLBTN_OPEN", nullptr, nullptr, nullptr,
                                    "IDB_STATUS_JKJL", "IDB_STATUS_SCLD", "IDB_STATUS_SCLD_GRAY", "IDB_STATUS_TJYJ",
                                    "IDB_STATUS_TJYJ_GRAY", "IDB_STATUS_XTZT"};

// The format must take exactly one double. The result is cut at 63 characters.
std::string Format(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// Reads a field by its byte offset in the record. The copy avoids alignment and aliasing trouble;
// the caller must keep offset + 4 within the record.
std::uint32_t U32At(const QuoteRecord* q, int offset) {
    std::uint32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(q) + offset, 4);
    return v;
}

float F32At(const QuoteRecord* q, int offset) {
    float v = 0;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(q) + offset, 4);
    return v;
}

// The range test comes first, so a row of -1 from ColumnRow is answered with false and never used
// as an index.
bool RowHasCode(int row) { return row >= 0 && row < kStatusStockRows && g_StatusStocks[row].code[0] != '\0'; }

// The zeroed buffer supplies the terminator even when the code fills its field completely. This
// holds only while the field is shorter than 8 bytes.
std::string RowCode(const StatusBarInstrument& row) {
    char code[8] = {};
    std::memcpy(code, row.code, sizeof row.code);
    return code;
}

}  // namespace

// Cheap to call before every paint: a list is rebuilt only when it is missing or too short, so a
// list that already holds enough images is kept. The images must be added in index order, since
// callers draw them by number.
void EnsureStatusImages() {
    if (g_hToolImages.IsNull() || g_hToolImages.GetImageCount() < kToolImageCount) {
        g_hToolImages.Create(16, 16, 0);
        for (int i = 0; i < kToolImageCount; ++i) g_hToolImages.Add(ToolTile(i), kKey);
    }
    if (g_hArrowImages.IsNull() || g_hArrowImages.GetImageCount() < 6) {
        g_hArrowImages.Create(7, 7, 0);
        for (int i = 0; i < 6; ++i) g_hArrowImages.Add(ArrowTile(i), kKey);
    }
    if (g_hTreeImages.IsNull() || g_hTreeImages.GetImageCount() < kTreeImageCount) {
        g_hTreeImages.Create(12, 12, 0);
        for (int i = 0; i < kTreeImageCount; ++i) g_hTreeImages.Add(TreeTile(i), kKey);
    }
}

// The window class is registered here so that it exists before the window is created. The skin
// library and the switch width that goes with it are settled here from the settings of the moment,
// not at each paint.
QOVA_StatusWnd::QOVA_StatusWnd() {
    RegisterSkinWindowClass(nullptr, "QOVA_StatusWnd");
    f16_.CreateFont(16, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "System");
    f14b_.CreateFont(14, 0, 0, 0, 600, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "Arial");
    f14_.CreateFont(14, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "Arial");
    f12_.CreateFont(12, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, "宋体");
    const ChromeSettings& s = GetChromeSettings();
    if (s.interfaceStyle == 4 && !s.styleSkinFile.empty()) {
        std::string path;
        if (plat::JoinContained(g_AppPath, s.styleSkinFile, path)) styleSkin_ = plat::LoadResourceModule(path);
        // The wider switch applies only if the library really loaded; GetPaneRect and DrawPane0
        // both use this width, so the pane grows with the switch.
        if (styleSkin_ != plat::kNoModule) switchWidth_ = 40;
    }
    SetColorSet(0);
}

// The window goes first, while this object's handlers still exist and the skin its painting draws
// from is still loaded.
QOVA_StatusWnd::~QOVA_StatusWnd() {
    if (IsWindow()) DestroyWindow();
    if (styleSkin_ != plat::kNoModule) plat::FreeResourceModule(styleSkin_);
}

// Paint calls this each time, so a changed style shows at the next repaint. An unknown set falls
// back to 0, and colorSet_ is corrected with it because Paint picks the background by that field.
void QOVA_StatusWnd::SetColorSet(int set) {
    colorSet_ = set;
    switch (set) {
    case 1:
        frame_ = RGB(45, 45, 45), text_ = level_ = RGB(220, 220, 220), down_ = RGB(0, 199, 65), up_ = RGB(255, 0, 0);
        break;
    case 2:
        frame_ = RGB(110, 0, 0), text_ = level_ = RGB(220, 220, 220), down_ = RGB(0, 230, 0), up_ = RGB(255, 50, 50);
        break;
    default:
        colorSet_ = 0;
        frame_ = RGB(160, 160, 160), text_ = level_ = RGB(0, 0, 0), down_ = RGB(0, 128, 0), up_ = RGB(255, 0, 0);
        break;
    }
}

// Each of the three columns shares two rows, column and column + 3. Column 1 alternates between
// rows 1 and 4; if row 4 has no code it stays on 1, and if row 1 has none it returns 4 in both
// phases, even when 4 is empty too. Callers must therefore still check the code. A column outside
// 0 to 2 gives -1.
int QOVA_StatusWnd::ColumnRow(int column, BOOL oddPhase) {
    if (column < 0 || column > 2) return -1;
    const int second = column + 3;
    if (!RowHasCode(column)) return second;
    if (oddPhase && RowHasCode(second)) return second;
    return column;
}

// The single source of the pane layout, used for painting and for hit tests alike. A pane number
// out of range yields an empty rectangle, and a null out does nothing.
void QOVA_StatusWnd::GetPaneRect(int pane, plat::Rect* out) {
    if (!out) return;
    *out = plat::Rect{};
    if (pane < 0 || pane >= kPanes) return;
    const ChromeSettings& s = GetChromeSettings();
    const plat::Rect client = GetClientRect();
    const int W = client.Width();
    const bool skin = HasStyleSkin();
    int w[kPanes];
    // The 44 for the notice badge must match the step DrawPane0 takes over it. A window wider than
    // 1024 gives this pane up to 30 pixels more.
    w[0] = 642 + (s.supportStatusRoll ? switchWidth_ : 0) + (W > 1024 ? std::min(W - 1024, 30) : 0) +
           (s.noticeFlag ? 44 : 0);
    w[1] = 108;
    w[3] = 18;
    w[4] = w[5] = w[6] = skin ? 22 : 18;
    w[7] = skin ? 20 : 10;
    // Pane 2 takes what the others leave, so it is computed last. With a skin, a 40-pixel switch,
    // no notice and W = 1280, the others take 712 + 108 + 18 + 66 + 20 = 924 and pane 2 gets 356.
    // In a narrow window it shrinks to 0 and the panes after it run past the right edge.
    w[2] = std::max(0, W - (w[0] + w[1] + w[3] + w[4] + w[5] + w[6] + w[7]));
    int x = 0;
    for (int i = 0; i < pane; ++i) x += w[i];
    *out = plat::Rect{x, client.top, x + w[pane], client.bottom};
}

// Gives the column as last painted: empty before the first paint, while the instruments are
// hidden, or for a column outside 0 to 2.
plat::Rect QOVA_StatusWnd::ColumnRect(int column) const {
    return column >= 0 && column < 3 ? columns_[column] : plat::Rect{};
}

// While this holds, Paint leaves out the instruments, the gauge and the icons of panes 4 to 6, and
// OnLButtonDown ignores clicks on those icons. The connection text stays, so the user can still
// reconnect.
bool QOVA_StatusWnd::Hidden() const { return g_EmbedTabSel == 2 && !g_MainHostOnline; }

plat::Window* QOVA_StatusWnd::MainWindow() { return ChromeMainWindow(GetTopLevel()); }

// The tooltip must see mouse messages before they are dispatched, or it would not know when to
// appear.
bool QOVA_StatusWnd::PreTranslateMessage(plat::Msg& msg) {
    if (tip_.IsWindow()) tip_.RelayEvent(msg);
    return plat::Window::PreTranslateMessage(msg);
}

int QOVA_StatusWnd::OnCreate(plat::CreateParams& cp) {
    if (plat::Window::OnCreate(cp) < 0) return -1;
    // A tooltip that cannot be made is tolerated: the window works without it, and later uses test
    // tip_.IsWindow().
    if (tip_.Create(this)) {
        tip_.Activate(true);
        tip_.AddTool(this, "");
        tip_.SetMaxTipWidth(500);
        tip_.SetDelayTime(TTDT_AUTOMATIC, 500);
    }
    // OnMouseMove does nothing of its own until this is set, and OnDestroy clears it again.
    created_ = TRUE;
    SetTimer(kBlinkTimer, kBlinkMs);
    return 0;
}

void QOVA_StatusWnd::OnDestroy() {
    KillTimer(kBlinkTimer);
    if (tip_.IsWindow()) tip_.DestroyWindow();
    created_ = FALSE;
    plat::Window::OnDestroy();
}

// Each tick swaps the instrument shown in every column whose two rows both have a code. The
// repaint it asks for also fetches fresh quotes, since Paint reads them anew.
void QOVA_StatusWnd::OnTimer(UINT_PTR id) {
    if (id != kBlinkTimer) return;
    blink_ = !blink_;
    Invalidate(FALSE);
}

// Reporting the background as erased avoids flicker; Paint overwrites every pixel anyway.
BOOL QOVA_StatusWnd::OnEraseBkgnd(plat::Dc&) { return TRUE; }

void QOVA_StatusWnd::OnPaint() { Paint(); }

void QOVA_StatusWnd::Paint() {
    plat::PaintInfo ps;
    plat::Dc* dc = BeginPaint(ps);
    const plat::Rect client = GetClientRect();
    // Even with nothing to draw, EndPaint has to follow BeginPaint, or the paint would not be
    // properly closed.
    if (client.IsEmpty()) {
        EndPaint(ps);
        return;
    }
    const ChromeSettings& s = GetChromeSettings();
    int set = 0;
    // Style 1 gets its dark colours only once the main frame is ready; until then the default set
    // is used.
    if (s.interfaceStyle == 1 && g_MainFrameReady.load()) set = 1;
    else if (s.interfaceStyle == 4) set = 2;
    SetColorSet(set);
    EnsureStatusImages();

    // The bitmap is kept between paints and made again only when the client size changes.
    if (offscreen_.Width() != client.Width() || offscreen_.Height() != client.Height())
        offscreen_.Create(client.Width(), client.Height());
    plat::Dc mem(offscreen_);
    mem.SetBkMode(TRANSPARENT);
    if (colorSet_ == 2 || colorSet_ == 1) {
        const COLORREF from = colorSet_ == 2 ? RGB(110, 0, 0) : RGB(45, 45, 45);
        const COLORREF to = colorSet_ == 2 ? RGB(80, 0, 0) : RGB(5, 5, 5);
        g_GdiHelper.GradientFillRect(&mem, &client, from, to, FALSE);
        DrawPenLine(mem, client.left, client.top, client.right, client.top, frame_, PS_SOLID, 1);
    } else {
        mem.FillSolidRect(client, plat::GetSysColor(COLOR_BTNFACE));
    }

    const bool hidden = Hidden();
    plat::Rect pane;
    // Pane 0: switch, badge and the instruments.
    GetPaneRect(0, &pane);
    // Cleared before drawing, so that in the hidden state no old column rectangle can catch a
    // double click and no old text is reported as painted.
    for (auto& c : columns_) c = plat::Rect{};
    for (auto& t : painted_) t = ColumnTexts{};
    if (!hidden) DrawPane0(mem, pane);
    // Pane 1: the market gauge.
    GetPaneRect(1, &pane);
    if (!hidden) {
        DrawSeparator(mem, pane, client.Width());
        // Zeroed, so an index that is not found, or a missing data manager, draws a gauge with no
        // bars instead of reading unset values.
        QuoteRecord sh{}, sz{};
        if (g_pStockDataManager) {
            if (InstrumentRecord* r = g_pStockDataManager->FindStockByCode("999999"))
                g_pStockDataManager->GetCurrentQuote(r, &sh);
            if (InstrumentRecord* r = g_pStockDataManager->FindStockByCode("399001"))
                g_pStockDataManager->GetCurrentQuote(r, &sz);
        }
        DrawMarketGauge(&mem, pane.left + 2, pane.top + 2, &sh, &sz);
    }
    // Pane 2: the connection state.
    GetPaneRect(2, &pane);
    DrawPane2(mem, pane);
    // Panes 3-7: the icons.
    GetPaneRect(3, &pane);
    DrawTool(mem, 2, nullptr, pane.left, pane.top + textOffset_);
    if (!hidden) {
        GetPaneRect(4, &pane);
        DrawTool(mem, 5, kSkinNames[5], pane.left, pane.top + textOffset_);
        const bool online = g_MainHostOnline != 0;
        GetPaneRect(5, &pane);
        // The coloured image needs both the switch and a connected main host; otherwise its grey
        // twin, one index higher, is shown. The alerts below work the same way with 8 and 9.
        const int radar = g_WarnSwitch && online ? 6 : 7;
        DrawTool(mem, radar, kSkinNames[radar], pane.left, pane.top + textOffset_);
        GetPaneRect(6, &pane);
        const int alerts = g_TjWarnSwitch && online ? 8 : 9;
        DrawTool(mem, alerts, kSkinNames[alerts], pane.left, pane.top + textOffset_);
    }
    GetPaneRect(7, &pane);
    DrawTool(mem, 10, kSkinNames[10], pane.left, pane.top + textOffset_);

    dc->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    EndPaint(ps);
}

// A skin's line bitmap is used only above 1024 pixels of width; if the skin has no such bitmap,
// nothing is drawn. Otherwise it is a plain pen line in the set's frame colour.
void QOVA_StatusWnd::DrawSeparator(plat::Dc& dc, const plat::Rect& pane, int width) {
    if (HasStyleSkin() && width > 1024) {
        plat::Bitmap line = plat::LoadBitmapResource(styleSkin_, plat::ResId("IDB_STATUS_LINE"));
        if (!line.IsNull()) dc.DrawBitmap(pane.left, pane.top, line);
        return;
    }
    DrawPenLine(dc, pane.left, pane.top, pane.left, pane.bottom, frame_, PS_SOLID, 1);
}

// With a skin and a name the bitmap comes from the skin alone, with no fallback to the built-in
// list. A null name, as for the customer service icon, uses the built-in image in every style.
void QOVA_StatusWnd::DrawTool(plat::Dc& dc, int image, const char* skinName, int x, int y) {
    if (HasStyleSkin() && skinName) {
        plat::Bitmap b = plat::LoadBitmapResource(styleSkin_, plat::ResId(skinName));
        if (!b.IsNull()) dc.DrawBitmap(x, y, b);
        return;
    }
    if (image < g_hToolImages.GetImageCount()) g_hToolImages.Draw(dc, image, plat::Point{x, y}, plat::ILD_TRANSPARENT);
}

// Extra widens the switch to the right. The click test passes 1, to take in the one-pixel gap
// DrawPane0 leaves after the switch; the cursor and tip test passes 0. The cast is needed only
// because GetPaneRect is not const.
plat::Rect QOVA_StatusWnd::SwitchRect(int extra) const {
    plat::Rect pane;
    const_cast<QOVA_StatusWnd*>(this)->GetPaneRect(0, &pane);
    return plat::Rect{pane.left, pane.top, pane.left + switchWidth_ + extra, pane.bottom};
}

// Works from left to right, x being the next free position: switch, then notice badge, then three
// equal columns in what remains. It stores the rectangles that the mouse handlers test later.
void QOVA_StatusWnd::DrawPane0(plat::Dc& dc, const plat::Rect& pane) {
    const ChromeSettings& s = GetChromeSettings();
    int x = pane.left;
    if (s.supportStatusRoll) {
        const int image = s.newsToggle ? 0 : 1;
        DrawTool(dc, image, kSkinNames[image], x, pane.top + textOffset_);
        x += switchWidth_ + 1;
    }
    if (s.noticeFlag) {
        noticeRect_ = plat::Rect{x, pane.top, x + 44, pane.bottom};
        plat::Font* old = dc.SelectObject(&f14b_);
        dc.SetTextColor(RGB(255, 64, 0));
        const std::string name = GetFrameHooks().registeredName ? GetFrameHooks().registeredName() : std::string();
        dc.TextOut(x + 3, pane.top + 2, name);
        dc.SelectObject(old);
        x += 44;
    } else {
        // With the notice off the rectangle is emptied, so an old one cannot match a click.
        noticeRect_ = plat::Rect{};
    }
    const bool big = s.bigStatusBar != 0;
    const int y = pane.top + (big ? 1 : 2);
    // The division drops the remainder: a pane 712 wide with a 40-pixel switch leaves 671 pixels,
    // so each column gets 223 and 2 stay unused at the right.
    const int colWidth = std::max(0, (pane.right - x) / 3);
    const int W = GetClientRect().Width();
    for (int i = 0; i < 3; ++i) {
        const int cx = x + i * colWidth;
        columns_[i] = plat::Rect{cx, pane.top, cx + colWidth, pane.bottom};
        const int row = ColumnRow(i, blink_);
        if (row < 0 || row >= kStatusStockRows) continue;
        const StatusBarInstrument& r = g_StatusStocks[row];
        if (HasStyleSkin() && W > 642 && i > 0) DrawSeparator(dc, columns_[i], W);
        plat::Font* old = dc.SelectObject(big ? &f16_ : &f12_);
        dc.SetTextColor(text_);
        painted_[i].name = plat::GbkFieldToUtf8(r.name);
        dc.TextOut(cx, y + (big ? 0 : 1), painted_[i].name);
        dc.SelectObject(old);
        // Points DrawColumnFigures at the record for this column during the call only. With it
        // null, the figures are drawn but not recorded.
        current_ = &painted_[i];
        DrawColumnFigures(&dc, cx, y, r);
        current_ = nullptr;
    }
}

// Draws nothing when there is no data manager, no code or no matching instrument, or when a market
// above 1 needs the extended host and that is offline. The name drawn by DrawPane0 stays visible
// in those cases.
void QOVA_StatusWnd::DrawColumnFigures(plat::Dc* dc, int x, int y, const StatusBarInstrument& row) {
    if (!dc || !g_pStockDataManager || row.code[0] == '\0') return;
    const std::string code = RowCode(row);
    InstrumentRecord* r = g_pStockDataManager->GetStockByCode(code.c_str(), row.market);
    if (!r) return;
    if (row.market > 1 && !g_ExtHostOnline.load()) return;
    const int decimals = GetPriceDecimals(r);
    QuoteRecord q{};
    g_pStockDataManager->GetCurrentQuote(r, &q);
    // Before the first trade there is no last price, so the previous close stands in; it then
    // equals the reference and takes the level colour.
    const float price = q.last < 0.0001f ? q.prevClose : q.last;
    // Both prices must be present, which also keeps the percentage below from dividing by zero.
    // With last 10.50 and previous close 10.00 the change is 0.50 and the percentage 5.00%.
    const bool moving = q.last > 0.0001f && q.prevClose > 0.0001f;
    // An instrument with volume but no amount shows its volume in the amount's place.
    const float amount = (q.amount < 0.0001f && static_cast<float>(q.volume) > 0.0001f)
                             ? static_cast<float>(q.volume)
                             : q.amount;
    // Big figures: wider steps and no percentage.
    const bool big = GetChromeSettings().bigStatusBar != 0;
    ColumnTexts* rec = current_;
    DrawFigure(dc, x + (big ? 35 : 25), y, price, q.prevClose, TRUE, decimals);
    if (rec) rec->price = FigureText(price, TRUE, decimals);
    if (moving) {
        const float change = q.last - q.prevClose;
        // The reference is 0, so the colour follows the sign of the change.
        DrawFigure(dc, x + (big ? 95 : 75), y, change, 0, TRUE, decimals);
        if (rec) rec->change = FigureText(change, TRUE, decimals);
        if (!big) {
            DrawPercent(dc, x + 123, y, change / q.prevClose * 100.0f);
            if (rec) rec->percent = PercentText(change / q.prevClose * 100.0f);
        }
    }
    DrawAmount(dc, x + (big ? 151 : 170), y, amount);
    if (rec) rec->amount = AmountText(amount);
}

// Prices are padded to seven characters. From 10000 up, two or more decimals are cut to one so the
// width still holds: 12345.67 becomes 12345.7. Other values are scaled to larger units, 25000000
// giving 2500万. Negative values always take the first, unscaled branch.
std::string QOVA_StatusWnd::FigureText(float value, BOOL isPrice, int decimals) {
    if (isPrice) {
        const char* fmt = decimals >= 3 ? "%7.3f" : decimals == 2 ? "%7.2f" : decimals == 1 ? "%7.1f" : "%7.0f";
        if (value >= 10000 && decimals >= 2) fmt = "%7.1f";
        return Format(fmt, value);
    }
    if (value < 10000) return Format("%4.0f", value);
    if (value < 1e8) return Format("%4.0f万", value * 0.0001);
    if (value < 1e11) return Format("%5.2f亿", value * 1e-8);
    if (value < 1e12) return Format("%4.0f亿", value * 1e-8);
    return Format("%.2f兆", value * 1e-12);
}

std::string QOVA_StatusWnd::PercentText(float value) { return Format("%.2f%%", value); }

std::string QOVA_StatusWnd::AmountText(float value) {
    if (value < 10000) return Format("%4.0f", value);
    if (value < 1e8) return Format("%.0f万", value * 0.0001);
    if (value < 1e10) return Format("%.2f亿", value * 1e-8);
    if (value < 1e11) return Format("%.1f亿", value * 1e-8);
    if (value < 1e12) return Format("%.0f亿", value * 1e-8);
    return Format("%.2f兆", value * 1e-12);
}

// Replaces the selected font without restoring it; each caller saves the current font first and
// puts it back. The big setting uses one font for all figures.
void QOVA_StatusWnd::SetFigureFont(plat::Dc& dc, bool amountFont) {
    if (GetChromeSettings().bigStatusBar) dc.SelectObject(&f16_);
    else dc.SelectObject(amountFont ? &f14_ : &f14b_);
}

void QOVA_StatusWnd::DrawFigure(plat::Dc* dc, int x, int y, float value, float reference, BOOL isPrice,
                                int decimals) {
    if (!dc) return;
    // The text colour is not restored afterwards, so whoever draws next must set its own, as the
    // other drawing methods here do.
    dc->SetTextColor(value > reference ? up_ : value < reference ? down_ : level_);
    plat::Font* old = dc->GetCurrentFont();
    SetFigureFont(*dc, false);
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(x, y, FigureText(value, isPrice, decimals));
    if (old) dc->SelectObject(old);
}

void QOVA_StatusWnd::DrawPercent(plat::Dc* dc, int x, int y, float value) {
    if (!dc) return;
    // Values within 0.00001 of zero count as unchanged, so rounding noise in the division does not
    // colour the text.
    dc->SetTextColor(value > 0.00001f ? up_ : value < -0.00001f ? down_ : level_);
    plat::Font* old = dc->GetCurrentFont();
    SetFigureFont(*dc, false);
    dc->TextOut(x, y, PercentText(value));
    if (old) dc->SelectObject(old);
}

void QOVA_StatusWnd::DrawAmount(plat::Dc* dc, int x, int y, float value) {
    if (!dc) return;
    dc->SetTextColor(text_);
    plat::Font* old = dc->GetCurrentFont();
    SetFigureFont(*dc, true);
    dc->TextOut(x, y, AmountText(value));
    if (old) dc->SelectObject(old);
}

// Fills a 50-pixel frame outwards from its centre: red parts to the left, green parts to the
// right, each side made of an inner and an outer piece. A count of zero or less draws nothing,
// which also avoids dividing by zero.
void QOVA_StatusWnd::DrawBreadthBar(plat::Dc* dc, int left, int y, const QuoteRecord* quote, int count) {
    if (!dc || !quote || count <= 0) return;
    const double c = left + 25;
    // Half the frame, 25 pixels, stands for the full count. With count 2000 the scale is 0.0125,
    // so 800 at offset 88 covers 10 pixels, from 15 to 25, and 400 at offset 84 covers 5 more,
    // from 10 on.
    const double scale = 50.0 / (2.0 * count);
    const std::uint32_t n84 = U32At(quote, 84), n88 = U32At(quote, 88), n124 = U32At(quote, 124),
                        n128 = U32At(quote, 128);
    auto fill = [&](double from, double to, COLORREF colour) {
        int a = static_cast<int>(from), b = static_cast<int>(to);
        if (a > b) std::swap(a, b);
        // Counts beyond the instrument count must not paint outside the frame.
        a = std::max(a, left), b = std::min(b, left + 50);
        if (b > a) dc->FillSolidRect(plat::Rect{a, y + 1, b, y + 7}, colour);
    };
    const double L = c - n88 * scale;
    // The outer piece reaches one pixel into the inner one, so truncation to whole pixels leaves
    // no gap; the inner piece is drawn second and covers the overlap. The right side does the
    // same.
    if (n84 > 0) fill(L - n84 * scale, L + 1, RGB(128, 0, 0));
    if (L < c) fill(L, c, RGB(255, 0, 0));
    const double R = c + n128 * scale;
    if (n124 > 0) fill(R - 1, R + n124 * scale, RGB(0, 255, 0));
    if (R > c) fill(c, R, RGB(0, 128, 0));
}

// Shows either the two markets' total amount or two breadth bars with a row of trend arrows under
// each. The arrow history moves one step per call, so it follows repaints and not a clock of its
// own.
void QOVA_StatusWnd::DrawMarketGauge(plat::Dc* dc, int x, int y, const QuoteRecord* shanghai,
                                     const QuoteRecord* shenzhen) {
    if (!dc || !shanghai || !shenzhen) return;
    const ChromeSettings& s = GetChromeSettings();
    // This mode returns before any of the gauge's remembered state is touched, so the arrow
    // history stands still while the total is shown.
    if (s.statusBarShowZcj) {
        plat::Font* old = dc->SelectObject(s.bigStatusBar ? &f16_ : &f12_);
        dc->SetTextColor(text_);
        dc->TextOut(x, y + (s.bigStatusBar ? 0 : 1), "总成交");
        dc->SelectObject(old);
        DrawAmount(dc, x + 55, y, shanghai->amount + shenzhen->amount);
        return;
    }
    // The instrument counts are fetched once and then kept for the window's life.
    if (!countsTaken_ && g_pStockDataManager) {
        counts_[0] = g_pStockDataManager->GetStockCount(7);
        counts_[1] = g_pStockDataManager->GetStockCount(3);
        countsTaken_ = true;
    }
    // The first call compares the values with themselves, so it starts with a level mark instead
    // of a false rise or fall.
    if (!haveLast_) {
        lastValue_[0] = F32At(shanghai, 28);
        lastValue_[1] = F32At(shenzhen, 28);
        haveLast_ = true;
    }
    plat::Pen* pen = s.interfaceStyle == 4 ? const_cast<plat::Pen*>(g_DrawHelper.Pen(20)) : plat::Pen::Stock(WHITE_PEN);
    plat::Pen* oldPen = dc->SelectObject(pen ? pen : plat::Pen::Stock(WHITE_PEN));
    // The hollow brush lets Rectangle draw the frame around the breadth bar without painting over
    // it.
    plat::Brush* oldBrush = dc->SelectObject(plat::Brush::Stock(HOLLOW_BRUSH));
    const QuoteRecord* quotes[2] = {shanghai, shenzhen};
    for (int k = 0; k < 2; ++k) {
        // Each gauge is 50 wide with a gap of 2. Starting 2 pixels into pane 1, the pair ends at
        // 104 of its 108.
        const int fl = x + 52 * k;
        DrawBreadthBar(dc, fl, y, quotes[k], counts_[k]);
        dc->Rectangle(fl, y, fl + 50, y + 7);
        for (int t : {12, 25, 37}) {
            dc->MoveTo(fl + t, y);
            dc->LineTo(fl + t, y + 7);
        }
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    for (int k = 0; k < 2; ++k) {
        const float v = F32At(quotes[k], 28);
        // 0 is up, 2 down and 4 level, with 1 added for a negative value, as ArrowTile expects. A
        // move from -1.2 to -0.8 gives 0 + 1 = 1, the pale up arrow.
        int mark = 4;
        if (v > lastValue_[k] + 0.0001f) mark = 0;
        else if (v < lastValue_[k] - 0.0001f) mark = 2;
        if (v < 0) mark += 1;
        // Drops the oldest of the six marks and moves the other five left, making room for the
        // newest at the end. The ranges overlap, hence memmove.
        std::memmove(trend_[k], trend_[k] + 1, sizeof(int) * 5);
        trend_[k][5] = mark;
        lastValue_[k] = v;
        for (int i = 0; i < 6; ++i)
            g_hArrowImages.Draw(*dc, trend_[k][i], plat::Point{x + 4 + 52 * k + 8 * i, y + 3}, plat::ILD_TRANSPARENT);
    }
}

// Chooses the text and, with it, what a click on the pane does: reconnect_ is 1 for the main host,
// 2 for the extended host and 0 for nothing. The main host comes first, so the extended host's
// state shows only while the main host is connected.
void QOVA_StatusWnd::DrawPane2(plat::Dc& dc, const plat::Rect& pane) {
    const ChromeSettings& s = GetChromeSettings();
    DrawSeparator(dc, pane, GetClientRect().Width());
    reconnect_ = 0;
    std::string text;
    if (!g_MainHostOnline) {
        // While a reconnection is already running the pane only reports it, and reconnect_ stays 0
        // so a click cannot start a second one.
        if (g_MainHostState == 1) {
            text = "行情正在自动重连...";
        } else {
            text = "已断开,点击此处连接行情主站";
            reconnect_ = 1;
        }
    } else if (g_HasDS && !g_ExtHostOnline.load() && (g_ExtHostState == 1 || g_ExtHostState == 2)) {
        if (g_ExtHostState == 1) {
            text = g_FundMarketName + "正在自动重连...";
        } else {
            text = "点击此处连接" + g_FundMarketName;
            reconnect_ = 2;
        }
    } else {
        const std::string reply = plat::GbkFieldToUtf8(g_HostServerName);
        if (s.hostNameOnly || g_Level2Mode) text = s.chosenHostName;
        else if (s.addChosenHostName) text = reply + " " + s.chosenHostName;
        else text = reply;
    }
    hostText_ = text;
    plat::Font* old = dc.SelectObject(&f12_);
    dc.SetTextColor(text_);
    plat::Rect r{pane.left + 3, pane.top + 5, pane.right - 3, pane.bottom};
    // A pane of 6 pixels or less leaves no room between the margins, and the text is skipped.
    if (!r.IsEmpty()) dc.DrawText(text, r, DT_END_ELLIPSIS | DT_PATH_ELLIPSIS);
    dc.SelectObject(old);
}

void QOVA_StatusWnd::OnMouseMove(UINT flags, plat::Point p) {
    const ChromeSettings& s = GetChromeSettings();
    if (created_ && s.supportStatusRoll) {
        std::string tip;
        if (SwitchRect(0).Contains(p)) {
            plat::SetCursor(plat::LoadStandardCursor(IDC_HAND));
            tip = s.newsToggle ? "关闭滚动资讯" : "打开滚动资讯";
        } else {
            plat::SetCursor(plat::LoadStandardCursor(IDC_ARROW));
        }
        // The tooltip is updated only when its text changes, not on every mouse move. Away from
        // the switch the text is empty.
        if (tip != tipText_) {
            tipText_ = tip;
            if (tip_.IsWindow()) tip_.UpdateTipText(tip, this);
        }
    }
    plat::Window::OnMouseMove(flags, p);
}

// The switch is tested first and ends the handling. The other panes are tested in turn, and the
// click then goes on to the base class. Without a main window no command is sent.
void QOVA_StatusWnd::OnLButtonDown(UINT flags, plat::Point p) {
    const ChromeSettings& s = GetChromeSettings();
    plat::Window* main = MainWindow();
    plat::Rect pane;
    if (s.supportStatusRoll && SwitchRect(1).Contains(p)) {
        // With the rows off, a click opens them directly; with them on, it offers a menu instead.
        if (!s.newsToggle) {
            if (main) main->PostMessage(WM_COMMAND, kCmdToggleNewsRows, 0);
        } else {
            plat::Menu menu;
            menu.CreatePopupMenu();
            menu.AppendMenu(MF_STRING, kCmdNewsRowSettings, "滚动资讯设置");
            // Opening is offered only when some row is closed, and the slow row counts only if it
            // is supported. With the fast row open and no slow row support the item is left out.
            if (!s.rollOpen[0] || (s.supportSlowStatusRoll && !s.rollOpen[1]))
                menu.AppendMenu(MF_STRING, kCmdOpenNewsRows, "打开滚动资讯");
            menu.AppendMenu(MF_STRING, kCmdCloseNewsRows, "关闭滚动资讯");
            const plat::Rect sw = SwitchRect(0);
            plat::Point at{sw.left, sw.top};
            ClientToScreen(at);
            // Anchored by its bottom edge to the top of the switch, so the menu opens upwards from
            // the bar. The chosen command goes to the main window as the menu's owner.
            menu.TrackPopupMenu(TPM_BOTTOMALIGN, at.x, at.y, main);
        }
        return;
    }
    GetPaneRect(2, &pane);
    if (pane.Contains(p) && main) {
        // Uses the value left by the last paint, so the click acts on the text the user sees.
        if (reconnect_ == 1) main->SendMessage(WM_COMMAND, kCmdConnectMainHost, 0);
        else if (reconnect_ == 2) main->SendMessage(WM_COMMAND, kCmdConnectExtHost, 0);
    }
    GetPaneRect(3, &pane);
    if (pane.Contains(p) && main) main->PostMessage(WM_COMMAND, kCmdCustomerService, 0);
    GetPaneRect(7, &pane);
    if (pane.Contains(p) && GetFrameHooks().showSystemState) GetFrameHooks().showSystemState(main);
    if (!Hidden() && main) {
        // The order must match the icons Paint draws in panes 4, 5 and 6.
        const UINT cmds[3] = {kCmdMainForceMonitor, kCmdMarketRadar, kCmdConditionAlerts};
        for (int i = 0; i < 3; ++i) {
            GetPaneRect(4 + i, &pane);
            if (pane.Contains(p)) main->SendMessage(WM_COMMAND, cmds[i], 0);
        }
        if (s.noticeFlag && noticeRect_.Contains(p)) main->SendMessage(WM_COMMAND, kCmdNoticeList, 0);
    }
    plat::Window::OnLButtonDown(flags, p);
}

// A double click on a column opens its instrument, the row being picked by the same rule as in
// painting. A column without a code still swallows the click. While the instruments are hidden the
// columns are empty, so none of them matches.
void QOVA_StatusWnd::OnLButtonDblClk(UINT flags, plat::Point p) {
    for (int i = 0; i < 3; ++i) {
        if (!columns_[i].Contains(p)) continue;
        const int row = ColumnRow(i, blink_);
        if (RowHasCode(row) && GetFrameHooks().gotoStock) {
            const std::string code = RowCode(g_StatusStocks[row]);
            GetFrameHooks().gotoStock(code.c_str(), g_StatusStocks[row].market, 1);
        }
        return;
    }
    plat::Rect pane;
    GetPaneRect(1, &pane);
    if (pane.Contains(p)) {
        if (plat::Window* main = MainWindow()) main->SendMessage(WM_COMMAND, kCmdUserStocks, 0);
        return;
    }
    plat::Window::OnLButtonDblClk(flags, p);
}
