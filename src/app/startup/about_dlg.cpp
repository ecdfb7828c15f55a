/*
 * Builds the about box and its scrolling credits panel, and opens web addresses for both the
 * configured about page and the maker's link. RunAbout either opens the configured address or runs
 * AboutDlg modally. AboutDlg fills its lines from the settings and the system, and ToggleCredits
 * swaps most of its items for a CreditsDlg child and back, by button or by a one-shot timer.
 * CreditsDlg draws into an off-screen bitmap, area_: each timer tick shifts it up one pixel and
 * paints the current line at the bottom edge, and OnPaint merely copies it to the window.
 */
#include "app/startup/about_dlg.h"

#include <algorithm>
#include <cstdio>

#include "comm/login_session.h"
#include "controls/small_controls.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "libs/gear/build_no.h"
#include "platform/ctl_basic.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/sysmetrics.h"
#include "platform/system_info.h"
#include "platform/text.h"

int g_HiddenAboutMode = 0;

const char* const CreditsDlg::kLines[kLineCount] = {
    "穹岱汐证券分析交易系统\n", "", "Copyright (C) 穹岱汐软件 版权所有 ", "", "",
    "BITMAP_LOGO10\b",        "", "专业 稳定 快捷\r",                  "", "",
};

namespace {

constexpr COLORREF kBlack = 0x000000;

// The fallback is used when the resource is missing or empty.
std::string StringResource(unsigned id, const char* fallback) {
    const std::string text = plat::LoadTextResource(plat::kProgramModule, plat::ResId(id), plat::RT_STRING);
    return text.empty() ? std::string(fallback) : text;
}

// The printf form of a string resource with one number (and a leading character).
std::string FormatWith(const std::string& fmt, unsigned long n, char c = 0) {
    // The format must take exactly one %lu, or a %c followed by a %lu when c is nonzero; note that
    // c comes first there, though it is the last parameter. Longer results are cut to 255 bytes.
    char buf[256];
    if (c) std::snprintf(buf, sizeof buf, fmt.c_str(), c, n);
    else std::snprintf(buf, sizeof buf, fmt.c_str(), n);
    return buf;
}

void OpenWebAddress(const std::string& url) {
    // An empty address is ignored silently; one that is refused leaves a log line without the
    // address itself.
    if (!IsWebAddress(url.c_str())) {
        if (!url.empty()) DataLog("address not opened (not a web address)");
        return;
    }
    std::string error;
    if (!plat::OpenWithDesktop(url, &error)) DataLog("address not opened: " + error);
}

plat::DialogTemplate CreditsTemplate() {
    plat::DialogTemplate t;
    t.caption = "";
    t.style = WS_CHILD;
    t.size = plat::Size{300, 170};
    // The static only marks the scroll area; the panel paints the area itself.
    t.AddStatic(CreditsDlg::kAreaId, "", plat::Rect{0, 0, 300, 170}).hidden = true;
    return t;
}

// link becomes the control behind the maker's name and must live as long as the template is in
// use; the caller keeps ownership.
plat::DialogTemplate AboutTemplate(HyperLinkStatic* link) {
    using D = AboutDlg;
    plat::DialogTemplate t;
    t.caption = "关于本系统";
    t.size = plat::Size{420, 300};
    t.AddStatic(D::kIconId, "", plat::Rect{12, 12, 44, 44});
    t.AddStatic(D::kHeadingId, "", plat::Rect{56, 12, 408, 32});
    t.AddStatic(D::kVersionId, "", plat::Rect{56, 36, 408, 70});
    t.AddStatic(D::kCopyrightId, "版权所有", plat::Rect{56, 74, 200, 92});
    t.AddStatic(D::kLinkId, kMakerName, plat::Rect{204, 74, 408, 92}).object = link;
    t.AddEdit(D::kRiskId, plat::Rect{12, 98, 408, 200}, ES_MULTILINE | ES_READONLY | WS_VSCROLL);
    t.AddStatic(D::kMemoryId, "", plat::Rect{12, 208, 408, 226});
    t.AddStatic(D::kDiskId, "", plat::Rect{12, 230, 408, 248});
    t.AddButton(D::kCreditsId, "协作团队", plat::Rect{12, 262, 112, 288});
    t.AddDefButton(IDOK, "关闭", plat::Rect{328, 262, 408, 288});
    return t;
}

}  // namespace

std::string AboutHeading(const AboutSettings& s) {
    std::string h = s.title;
    // The share mode goes before the terminal mode, so at most one suffix appears. With title "X",
    // no modes, showVersion 1 and versionText "5.81" the heading is "XV5.81 ", closing blank
    // included.
    if (s.shareMode == 1) h += "(无盘版-网卡个人目录)";
    else if (s.shareMode == 2) h += "(无盘版-单独个人目录)";
    else if (s.terminalMode) h += "(特制终端版)";
    if (s.showVersion) h += "V" + s.versionText + " ";
    return h;
}

std::string AboutVersionText() {
    return std::string("行情资讯内核:") + kCoreVersion + " Build:" + gear::MakeBuildNo(kBuildDate, kBuildTime);
}

std::string AboutMemoryLine(std::uint64_t physicalBytes) {
    // Bytes are divided by 2^20 and rounded down: 8589934592 bytes give 8192 MB.
    return FormatWith(StringResource(149, "最大可用内存:      %lu MB"),
                      static_cast<unsigned long>(physicalBytes / 1048576u));
}

std::string AboutDiskLine(bool known, char drive, std::uint64_t freeBytes) {
    if (!known) return StringResource(164, "硬盘空间不够");
    // drive must not be 0: FormatWith takes a zero character as "none" and would pass the number
    // where the format expects the letter.
    return FormatWith(StringResource(163, "%c盘上可用硬盘空间: %lu MB"), static_cast<unsigned long>(freeBytes / 1048576u),
                      drive);
}

// ---- Credits --------------------------------------------------------------------------------

CreditsDlg::CreditsDlg() : plat::Dialog(CreditsTemplate(), nullptr) {}

BOOL CreditsDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    next_ = 0;
    ticks_ = 1;
    paused_ = false;
    // GetWindowRect gives screen coordinates; they are turned into the panel's own, which OnPaint
    // and InvalidateRect use.
    if (plat::Window* area = GetDlgItem(kAreaId)) scroll_ = area->GetWindowRect();
    ScreenToClient(scroll_);
    area_.Create(scroll_.Width(), scroll_.Height());
    SetTimer(kScrollTimer, 40);
    return TRUE;
}

void CreditsDlg::OnTimer(UINT_PTR id) {
    if (id != kScrollTimer) {
        plat::Dialog::OnTimer(id);
        return;
    }
    if (!paused_) {
        // ticks_ restarts at 1, so 11 ticks bring it to 12 and change the line. At 40 ms a tick a
        // line lasts about 440 ms, and the cycle of ten about 4.4 s.
        if (++ticks_ % kLinePeriod == 0) {
            ticks_ = 1;
            line_ = kLines[next_];
            next_ = (next_ + 1) % kLineCount;
            offset_ = 0;
            lineStart_ = true;
        }
    }
    // The area moves up one pixel, the current line with it.
    if (area_.Width() > 0 && area_.Height() > 1) {
        // The shift reads from a second bitmap, so that source and target do not overlap. In an
        // area 170 high, rows 1 to 169 move to 0 to 168 and row 169 turns black, ready for the
        // next row of the line.
        const plat::Bitmap before = area_;
        plat::Dc src(const_cast<plat::Bitmap&>(before));
        plat::Dc dst(area_);
        dst.BitBlt(0, 0, area_.Width(), area_.Height() - 1, &src, 0, 1, SRCCOPY);
        dst.FillSolidRect(plat::Rect{0, area_.Height() - 1, area_.Width(), area_.Height()}, kBlack);
    }
    // Grows in step with the shift above, so the line repainted now lands exactly on its part
    // already drawn.
    ++offset_;
    PaintLine();
    InvalidateRect(&scroll_, FALSE);
}

void CreditsDlg::OnPaint() {
    plat::PaintInfo ps;
    plat::Dc* dc = BeginPaint(ps);
    // EndPaint has to follow BeginPaint even when there is nothing to copy.
    if (dc && !area_.IsNull()) {
        plat::Dc from(area_);
        dc->BitBlt(scroll_.left, scroll_.top, area_.Width(), area_.Height(), &from, 0, 0, SRCCOPY);
    }
    EndPaint(ps);
}

void CreditsDlg::PaintLine() {
    if (line_.empty() || area_.IsNull()) return;
    // The empty line is ruled out above, so back() is valid.
    const char marker = line_.back();
    // The marker is the last character, whole (a plain line may end in any character).
    std::size_t cut = line_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(line_[cut]) & 0xC0) == 0x80) --cut;
    const std::string text = line_.substr(0, cut);
    int height = 12, weight = 500;
    COLORREF colour = RGB(255, 255, 255);
    switch (marker) {
    case '\n': height = 16; weight = 700; colour = RGB(255, 0, 0); break;
    case '\r': height = 14; colour = RGB(255, 255, 0); break;
    case '\t': colour = RGB(0, 255, 255); break;
    default: break;
    }
    plat::Dc dc(area_);
    if (marker == '\b') {
        // Loading is tried on the first paint of a bitmap line and only while no picture is held;
        // once loaded, it serves later cycles until OnDestroy.
        if (lineStart_ && picture_.IsNull() && !picture_.LoadBitmap(plat::ResId(text))) {
            lineStart_ = false;
            // The timer goes before the message box opens, so no tick can paint or report again
            // while the box is up. The credits then stand still.
            KillTimer(kScrollTimer);
            stopped_ = true;
            const std::string msg = "Could not find bitmap resource \"" + text +
                                    "\". Be sure to assign the bitmap a QUOTED resource name";
            ShowMessage(GetSafeHwnd(), msg.c_str(), MB_OK | MB_ICONSTOP);
            return;
        }
        lineStart_ = false;
        if (picture_.IsNull()) return;
        const int h = std::min(picture_.Height(), area_.Height());
        // The top edge rises with offset_: in an area 170 high, offset 1 puts it at 169 and shows
        // one row, offset 5 at 165 and shows five. What lies below the bitmap is clipped.
        const plat::Rect strip{0, area_.Height() - offset_, area_.Width(), area_.Height() - offset_ + h};
        plat::Dc pic(picture_);
        dc.StretchBlt(strip.left, strip.top, strip.Width(), strip.Height(), &pic, 0, 0, picture_.Width(),
                      picture_.Height(), SRCCOPY);
        return;
    }
    lineStart_ = false;
    plat::Font font;
    // A negative height asks for the character height instead of the cell height.
    font.CreateFont(-height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    plat::Rect strip{0, area_.Height() - offset_, area_.Width(), area_.Height() - offset_ + height + 2};
    dc.FillSolidRect(strip, kBlack);
    plat::Font* old = dc.SelectObject(&font);
    dc.SetTextColor(colour);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(text, &strip, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    // The old font goes back before the local one is destroyed, as a font must not be deleted
    // while selected.
    dc.SelectObject(old);
}

void CreditsDlg::OnDestroy() {
    KillTimer(kScrollTimer);
    picture_.DeleteObject();
    plat::Dialog::OnDestroy();
}

// ---- About box ------------------------------------------------------------------------------

AboutDlg::AboutDlg(AboutSettings settings, plat::Window* parent)
    : plat::Dialog(AboutTemplate(nullptr), parent), settings_(std::move(settings)) {
    // The base class is constructed before link_ exists, so it first gets a template without the
    // link; the full template replaces it here, before a window is created.
    link_ = std::make_unique<HyperLinkStatic>();
    SetTemplate(AboutTemplate(link_.get()));
    OnCommandId(kCreditsId, BN_CLICKED, [this] { ToggleCredits(); });
}

AboutDlg::~AboutDlg() = default;

BOOL AboutDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // The maker's link tells the box instead of opening anything itself.
    link_->SetNotify(GetSafeHwnd(), kLinkClicked);
    link_->SetUnderline(FALSE);
    link_->SetColors(RGB(0, 0, 255), RGB(0, 0, 255));
    link_->SetBkColor(plat::GetSysColor(COLOR_BTNFACE));
    // 300000 ms: the credits open after five minutes.
    if (settings_.hiddenAbout) SetTimer(kHiddenTimer, kHiddenDelayMs);
    SetItemText(kHeadingId, AboutHeading(settings_));
    SetItemText(kVersionId, AboutVersionText());
    // Kept for ToggleCredits, which must not bring the risk text back when the settings left it
    // out.
    riskShown_ = settings_.riskPost != 0;
    ShowItem(kRiskId, riskShown_);
    if (riskShown_) {
        std::string bytes;
        const std::string path = plat::ResolveExisting(plat::JoinPath(g_AppPath, "risk.txt"));
        // The file is read as GBK. If it is missing or unreadable, the field stays visible but
        // empty.
        if (!path.empty() && plat::ReadWholeFile(path, bytes)) SetItemText(kRiskId, plat::GbkToUtf8(bytes));
    }
    SetItemText(kMemoryId, AboutMemoryLine(plat::PhysicalMemoryBytes()));
    std::uint64_t freeBytes = 0;
    const bool known = plat::FreeDiskBytes(g_AppPath, &freeBytes);
    // An empty program path gives '/', so the disk line still has a character to show.
    const char drive = g_AppPath.empty() ? '/' : g_AppPath[0];
    SetItemText(kDiskId, AboutDiskLine(known, drive, freeBytes));
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // on top
    FocusItem(IDOK);
    // FALSE tells the dialog code that the focus has been set here and must not be moved to the
    // default item.
    return FALSE;
}

void AboutDlg::ToggleCredits() {
    // The items the panel covers. The memory and disk lines and the buttons lie below it and stay
    // visible.
    const UINT hidden[] = {kIconId, kCopyrightId, kLinkId, kVersionId, kRiskId, kHeadingId};
    if (!credits_) {
        credits_ = std::make_unique<CreditsDlg>();
        if (!credits_->CreateAsChild(this, plat::Point{8, 8})) {
            // If the panel cannot be created the box stays as it was; resetting the pointer lets
            // the next click try again.
            credits_.reset();
            return;
        }
        credits_->ShowWindow(SW_SHOW);
        SetItemText(kCreditsId, "版权信息");
        for (UINT id : hidden) ShowItem(id, false);
        return;
    }
    credits_->DestroyWindow();
    credits_.reset();
    SetItemText(kCreditsId, "协作团队");
    for (UINT id : hidden) ShowItem(id, id != kRiskId || riskShown_);
}

void AboutDlg::OnTimer(UINT_PTR id) {
    if (id == kHiddenTimer) {
        // Stopped at its first tick, so it acts once. Credits already opened by the button are
        // left alone, as a toggle would close them.
        KillTimer(kHiddenTimer);
        if (!credits_) ToggleCredits();
        return;
    }
    plat::Dialog::OnTimer(id);
}

void AboutDlg::OnDestroy() {
    // An open panel's window goes with the box's; its object with the box (the destructor).
    KillTimer(kHiddenTimer);
    plat::Dialog::OnDestroy();
}

LRESULT AboutDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kLinkClicked) {
        OpenWebAddress(kMakerUrl);
        return 0;
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}

void RunAbout(plat::Window* parent, const AboutSettings& settings) {
    // The configured address replaces the box even when OpenWebAddress refuses it; nothing but a
    // log line follows then.
    if (!settings.aboutUrl.empty()) {
        OpenWebAddress(settings.aboutUrl);
        return;
    }
    AboutDlg dlg(settings, parent);
    dlg.DoModal();
}
