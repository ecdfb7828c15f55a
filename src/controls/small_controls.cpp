/*
 * Gives a link label, a coloured label, a line-style combo box, a scheme-coloured rich edit and
 * date pickers their look and behaviour. The labels store colours and fonts and apply them when
 * the parent's colour request is reflected back to them, so their setters also work before a
 * window exists. A click on a link either posts a message to a chosen window or opens the address,
 * with failures reported in a message box. The rich edit copies its font and text colour from
 * global tables, so ApplySchemeFont has to run again after those change.
 */
#include "controls/small_controls.h"

#include <cstdio>

#include "controls/draw_helper.h"
#include "controls/ui_options.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "platform/eventloop.h"
#include "platform/menu.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"

// ---- HyperLinkStatic ----
HyperLinkStatic::HyperLinkStatic() : cursor_(plat::LoadStandardCursor(IDC_ARROW)) {}

HyperLinkStatic::~HyperLinkStatic() {
    // The tooltip was created on this window, so it is taken down first.
    if (tip_ && tip_->IsWindow()) tip_->DestroyWindow();
    if (IsWindow()) DestroyWindow();
}

int HyperLinkStatic::OnCreate(plat::CreateParams& cp) {
    const int r = plat::Static::OnCreate(cp);
    if (r < 0) return r;
    // Without SS_NOTIFY a static control sends no STN_CLICKED, and clicks would never reach
    // OnReflectCommand.
    ModifyStyle(0, SS_NOTIFY);
    // The fallbacks work both ways: a control created with only a title uses it as the address,
    // and one with only an address shows it as its text. The tooltip is added afterwards so that
    // it gets the final address.
    if (url_.empty()) url_ = cp.title;
    if (GetWindowText().empty() && !url_.empty()) SetWindowText(url_);
    tip_ = std::make_unique<plat::ToolTip>();
    if (tip_->Create(this)) {
        // cp.rect is in the parent's coordinates while the tool area is relative to this window:
        // (10,20)-(110,40) becomes (0,0)-(100,20).
        const plat::Rect all = cp.rect.IsEmpty() ? plat::Rect{} : plat::Rect{0, 0, cp.rect.Width(), cp.rect.Height()};
        tip_->AddTool(this, url_, &all, 1);
    }
    return r;
}

void HyperLinkStatic::SetColors(COLORREF link, COLORREF visited) {
    linkColor_ = link;
    visitedColor_ = visited;
    if (IsWindow()) Invalidate();
}

void HyperLinkStatic::SetVisited(BOOL visited) {
    visited_ = visited;
    if (IsWindow()) Invalidate();
}

void HyperLinkStatic::SetUnderline(BOOL underline) {
    underline_ = underline;
    if (IsWindow()) Invalidate();
}

void HyperLinkStatic::SetBkColor(COLORREF c) {
    back_.CreateSolidBrush(c);
    if (IsWindow()) Invalidate();
}

void HyperLinkStatic::SetNotify(HWND target, UINT message) {
    notifyTarget_ = target;
    notifyMessage_ = message;
}

// Accepts three schemes in any letter case and demands at least one character after the prefix, so
// a bare scheme is refused. Control characters anywhere in the text refuse it as well.
bool HyperLinkStatic::IsOpenableLink(std::string_view url) {
    auto starts = [&](std::string_view scheme) {
        return url.size() > scheme.size() && plat::EqualsNoCase(url.substr(0, scheme.size()), scheme);
    };
    if (!(starts("http://") || starts("https://") || starts("mailto:"))) return false;
    // Reading the bytes as unsigned keeps those from 0x80 upwards out of the control-character
    // test; as signed values they would be negative and fail it.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

int HyperLinkStatic::OpenLink(const std::string& url) {
    // Anything but a web or mail address is refused: no program lookup, no shell.
    if (!IsOpenableLink(url)) return 31;
    std::string error;
    // Results follow the ShellExecute convention, where values above 32 mean success. A failed
    // launch is reported as 2 and a refused address as 31, and the detailed error string is
    // dropped.
    return plat::OpenWithDesktop(url, &error) ? 33 : 2;
}

// OpenLink itself fails only with 2 or 31; the other cases translate further codes a caller may
// pass. A code outside the table, such as 7, gives "Unknown Error (7) occurred."
std::string HyperLinkStatic::ErrorText(int result) {
    const char* text = nullptr;
    switch (result) {
        case 0: text = "The operating system is out\nof memory or resources."; break;
        case 2: text = "The specified file was not found."; break;
        case 3: text = "The specified path was not found."; break;
        case 5: text = "The operating system denied\naccess to the specified file."; break;
        case 8: text = "There was not enough memory to complete the operation."; break;
        case 11: text = "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."; break;
        case 26: text = "A sharing violation occurred. "; break;
        case 27: text = "The filename association is\nincomplete or invalid."; break;
        case 28: text = "The DDE transaction could not\nbe completed because the request timed out."; break;
        case 29: text = "The DDE transaction failed."; break;
        case 30:
            text = "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
            break;
        case 31: text = "There is no application associated\nwith the given filename extension."; break;
        case 32: text = "The specified dynamic-link library was not found."; break;
        default: break;
    }
    std::string s = "Unable to open hyperlink:\n\n";
    if (text) return s + text;
    char buf[64];
    std::snprintf(buf, sizeof buf, "Unknown Error (%d) occurred.", result);
    return s + buf;
}

bool HyperLinkStatic::OnReflectCommand(UINT code) {
    if (code != STN_CLICKED) return false;
    // A notify message replaces opening the link altogether, and the visited state is left to the
    // receiver. Posting lets the click finish before the receiver acts.
    if (notifyMessage_ != 0) {
        plat::PostMessage(notifyTarget_, notifyMessage_, 0, 0);
        return true;
    }
    const int result = OpenLink(url_);
    if (result > 32) {
        SetVisited(TRUE);
    } else {
        plat::MessageBeep(MB_ICONEXCLAMATION);
        const std::string text = ErrorText(result);
        ShowMessage(GetSafeHwnd(), text.c_str(), MB_ICONEXCLAMATION);
    }
    return true;
}

plat::Brush* HyperLinkStatic::OnReflectCtlColor(plat::Dc& dc, UINT) {
    dc.SetTextColor(visited_ ? visitedColor_ : linkColor_);
    if (underline_) {
        // Created at the first paint, when the control's own font can be queried, and then kept
        // for later paints.
        if (!underlineFont_.IsCreated()) {
            plat::LogFont lf = GetFont()->GetLogFont();
            lf.underline = 1;
            underlineFont_.CreateFontIndirect(lf);
        }
        dc.SelectObject(&underlineFont_);
    }
    dc.SetBkMode(TRANSPARENT);
    // The null brush with transparent text lets the parent's background show through until
    // SetBkColor has created a brush.
    return back_.IsCreated() ? &back_ : plat::Brush::Stock(NULL_BRUSH);
}

BOOL HyperLinkStatic::OnSetCursor(plat::Window*, UINT, UINT) {
    plat::SetCursor(cursor_);
    // TRUE ends cursor processing, so the default handling does not replace the cursor just set.
    return TRUE;
}

bool HyperLinkStatic::PreTranslateMessage(plat::Msg& msg) {
    // The tooltip only observes the mouse messages here; they are not consumed and continue
    // through the base class.
    if (tip_ && tip_->IsWindow()) tip_->RelayEvent(msg);
    return plat::Static::PreTranslateMessage(msg);
}

// ---- ColorStatic ----
ColorStatic::ColorStatic() : text_(plat::GetSysColor(COLOR_WINDOWTEXT)) {
    back_.CreateSolidBrush(plat::GetSysColor(COLOR_BTNFACE));
}

void ColorStatic::EnsureFont() {
    // Made on first use: labels are members of dialogs built before any window exists.
    if (font_.IsCreated()) return;
    // SetBold may have stored a weight before the font exists, so it is carried across the reload
    // from the stock font. A label made bold before its first paint therefore comes out bold.
    const LONG weight = logFont_.weight;
    logFont_ = plat::Font::Stock(DEFAULT_GUI_FONT)->GetLogFont();
    logFont_.weight = weight;
    font_.CreateFontIndirect(logFont_);
}

void ColorStatic::Redraw() {
    // RDW_UPDATENOW repaints before the call returns, so setters must finish changing state before
    // they call this.
    if (IsWindow()) RedrawWindow(nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

ColorStatic& ColorStatic::SetText(const std::string& text) {
    SetWindowText(text);
    return *this;
}

ColorStatic& ColorStatic::SetTextColor(COLORREF c) {
    text_ = c;
    Redraw();
    return *this;
}

ColorStatic& ColorStatic::SetBold(BOOL bold) {
    logFont_.weight = bold ? FW_BOLD : FW_NORMAL;
    // Dropping the font makes EnsureFont rebuild it with the new weight during the repaint below;
    // otherwise the old one would be used again.
    font_.DeleteObject();
    Redraw();
    return *this;
}

ColorStatic& ColorStatic::SetBkColor(COLORREF c) {
    back_.CreateSolidBrush(c);
    Redraw();
    return *this;
}

plat::Brush* ColorStatic::OnReflectCtlColor(plat::Dc& dc, UINT ctlType) {
    if (ctlType == CTLCOLOR_STATIC) {
        EnsureFont();
        dc.SelectObject(&font_);
        dc.SetTextColor(text_);
        dc.SetBkMode(TRANSPARENT);
    }
    // The brush is a member because the system uses it after this function has returned. It is
    // returned for every control type, while font and text colour are set for static ones only.
    return &back_;
}

BOOL ColorStatic::OnSetCursor(plat::Window* w, UINT hitTest, UINT message) {
    if (cursor_) {
        plat::SetCursor(cursor_);
        return TRUE;
    }
    return plat::Static::OnSetCursor(w, hitTest, message);
}

// ---- OwnerDrawCombo ----
bool OwnerDrawCombo::LineStyleOf(LPARAM data, int* penStyle, int* width, int* inset) {
    struct Row {
        int style, width, inset;
    };
    // Data 5 draws as data 0: a thin solid line.
    static constexpr Row kRows[] = {
        {PS_SOLID, 1, 5},     {PS_DASH, 1, 5},  {PS_DOT, 1, 5},   {PS_DASHDOT, 1, 5}, {PS_DASHDOTDOT, 1, 5},
        {PS_SOLID, 1, 5},     {PS_SOLID, 2, 5}, {PS_SOLID, 3, 6}, {PS_SOLID, 4, 6},   {PS_SOLID, 5, 7},
        {PS_SOLID, 6, 7},     {PS_SOLID, 7, 8}, {PS_SOLID, 8, 8}, {PS_SOLID, 9, 9},   {PS_SOLID, 10, 9},
    };
    if (data < 0 || data >= static_cast<LPARAM>(std::size(kRows))) return false;
    const Row& r = kRows[data];
    *penStyle = r.style;
    *width = r.width;
    *inset = r.inset;
    return true;
}

void OwnerDrawCombo::DrawItem(plat::DrawItemStruct& dis) {
    plat::Dc* dc = dis.dc;
    if (!dc) return;
    if (IsWindowEnabled()) {
        // A change of focus alone does not touch the background. A disabled combo skips this step
        // and the focus rectangle but still draws its line.
        const bool entireOrSelect = (dis.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0;
        if (entireOrSelect) {
            const bool selected = (dis.itemState & ODS_SELECTED) != 0;
            const int back = selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
            // The pen has the colour of the fill, so Rectangle shows no outline. Being local, it
            // must leave the DC before the block ends.
            plat::Pen pen(PS_SOLID, 1, plat::GetSysColor(back));
            plat::Pen* oldPen = dc->SelectObject(&pen);
            plat::Brush* oldBrush = dc->SelectObject(plat::GetSysColorBrush(back));
            dc->Rectangle(dis.rcItem);
            dc->SetBkColor(plat::GetSysColor(back));
            dc->SetTextColor(plat::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            dc->SelectObject(oldPen);
            dc->SelectObject(oldBrush);
        }
    }
    DrawItemContent(dc, &dis);
    // DrawFocusRect inverts pixels, so drawing it a second time at the same place removes it. It
    // must come after the content, which would otherwise cover part of it.
    if (IsWindowEnabled() && (dis.itemAction & ODA_FOCUS)) dc->DrawFocusRect(dis.rcItem);
}

void OwnerDrawCombo::DrawItemContent(plat::Dc* dc, const plat::DrawItemStruct* dis) {
    // With nothing selected in the combo, no row gets its line, including rows in the open list.
    if (GetCurSel() < 0 || GetCount() <= 0) return;
    const plat::Rect& r = dis->rcItem;
    if (r.Width() < 5) return;
    int style = 0, width = 0, inset = 0;
    if (!LineStyleOf(dis->itemData, &style, &width, &inset)) return;
    const int y = (r.top + r.bottom) / 2;
    // The line sits at mid-height and is clipped to the row. For a row from (2,0) to (102,20) with
    // item data 8 it runs from x = 8 to x = 96 at y = 10.
    g_DrawHelper.DrawClippedLine(dc, r.left + inset, y, r.right - inset, y, r.left, r.top, r.right, r.bottom,
                                 RGB(0, 0, 0), R2_COPYPEN, style, width);
}

// ---- CSchemeRichEdit ----
namespace {
// Keeping the provider as a function-local static means it is constructed at first use, so it can
// be set during static initialisation. All rich edits share it.
std::function<std::vector<std::string>()>& MenuNames() {
    static std::function<std::vector<std::string>()> provider;
    return provider;
}
}  // namespace

void CSchemeRichEdit::SetMenuNamesProvider(std::function<std::vector<std::string>()> provider) {
    MenuNames() = std::move(provider);
}

COLORREF CSchemeRichEdit::TextColor() const { return g_ColorTable[darkText_ ? 34 : 18]; }
COLORREF CSchemeRichEdit::BackColor() const { return g_ColorTable[darkText_ ? 35 : 0]; }

void CSchemeRichEdit::ApplySchemeFont() {
    // Redrawing is off while font and colours change, so no half-applied state is shown. Turning
    // it on again does not repaint by itself, hence the Invalidate at the end.
    SetRedraw(FALSE);
    plat::LogFont lf;
    lf.faceName = g_FontName[2];
    lf.height = g_FontSize[2];
    lf.weight = g_FontWeight[2];
    lf.charSet = lf.faceName == "System" ? ANSI_CHARSET : DEFAULT_CHARSET;
    lf.quality = ANTIALIASED_QUALITY;
    font_.CreateFontIndirect(lf);
    SetFont(&font_, FALSE);
    SendMessage(EM_SETREADONLY, TRUE);
    ModifyStyle(0, ES_READONLY);
    plat::CharFormat cf = GetDefaultCharFormat();
    // Adding the flag keeps the other attributes of the default format marked as valid.
    cf.dwMask |= CFM_COLOR;
    cf.crTextColor = TextColor();
    SetDefaultCharFormat(cf);
    SetBackgroundColor(false, BackColor());
    SetRedraw(TRUE);
    Invalidate();
}

BOOL CSchemeRichEdit::OnEraseBkgnd(plat::Dc& dc) {
    dc.FillSolidRect(GetClientRect(), BackColor());
    return TRUE;
}

LRESULT CSchemeRichEdit::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // A negative popup_ disables the menu. The release goes on to the base class in either case,
    // after the menu has closed.
    if (msg == WM_RBUTTONUP && popup_ >= 0) {
        plat::Menu menu;
        const std::string text = plat::LoadTextResource(plat::GetResourceModule(), kMenuResource, plat::RT_MENU);
        if (!text.empty() && menu.LoadFromText(text)) {
            if (plat::Menu* sub = menu.GetSubMenu(popup_)) {
                // Only submenu 3 is extended, with names fetched anew each time it opens. Ids
                // follow list order, so three names get kFirstNameCommand to kFirstNameCommand +
                // 2, and the command handler needs the same order to map them back.
                if (popup_ == 3 && MenuNames()) {
                    UINT id = kFirstNameCommand;
                    for (const std::string& name : MenuNames()()) sub->AppendMenu(MF_STRING, id++, name);
                }
                plat::Point p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
                // The mouse position is relative to this window, while TrackPopupMenu expects
                // screen coordinates.
                ClientToScreen(p);
                Window* top = GetTopLevel();
                // Menu commands go to the top-level window, or to this control if there is none.
                sub->TrackPopupMenu(TPM_RIGHTBUTTON, p.x, p.y, top ? top : this);
            }
        }
    }
    return plat::RichTextView::WindowProc(msg, wp, lp);
}

// ---- Date pickers ----
void SetDatePickerRange(plat::DateTimePicker* picker) {
    if (!picker) return;
    plat::SystemTime lo, hi;
    lo.wYear = 1980;
    lo.wMonth = 1;
    lo.wDay = 1;
    // The upper limit lies before 19 January 2038, when a signed 32-bit count of seconds since
    // 1970 runs out.
    hi.wYear = 2038;
    hi.wMonth = 1;
    hi.wDay = 1;
    picker->SetRange(&lo, &hi);
}
