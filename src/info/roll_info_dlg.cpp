#include "info/roll_info_dlg.h"

#include <algorithm>
#include <cstring>

#include "controls/frame_hooks.h"
#include "controls/status_bar.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "platform/dc.h"
#include "platform/profile.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"

RollInfoDlg* g_pRollInfoDlg = nullptr;

namespace {

constexpr const char* kSection = "movinginfo";
constexpr std::size_t kMaxStocks = 50;

// At most `bytes` bytes of UTF-8, cut on a character boundary.
std::string CutUtf8(const std::string& s, std::size_t bytes) {
    if (s.size() <= bytes) return s;
    std::size_t n = bytes;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

plat::DialogTemplate RollTemplate(const std::string& ini, bool topMost) {
    plat::DialogTemplate t;
    t.caption = "滚动资讯";
    t.style = WS_POPUP | WS_BORDER;
    t.exStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | (topMost ? WS_EX_TOPMOST : 0);
    // The place a user left it, kept on the screen.
    const plat::Rect screen = plat::ScreenRect();
    int width = plat::GetProfileInt(ini, kSection, "width", rollinfo::kDefaultWidth);
    width = std::clamp(width, rollinfo::kMinWidth, std::max(rollinfo::kMinWidth, screen.Width()));
    int left = plat::GetProfileInt(ini, kSection, "left", 0);
    int top = plat::GetProfileInt(ini, kSection, "top", 0);
    left = std::clamp(left, screen.left, std::max(screen.left, screen.right - width));
    top = std::clamp(top, screen.top, std::max(screen.top, screen.bottom - rollinfo::kHeight));
    t.pos = plat::Point{left, top};
    // The border takes one pixel on each side.
    t.size = plat::Size{width - 2, rollinfo::kHeight - 2};
    return t;
}

}  // namespace

RollInfoDlg::RollInfoDlg(plat::Window* frame, std::string userIni, bool topMost)
    : plat::Dialog(RollTemplate(userIni, topMost), frame), frame_(frame), ini_(std::move(userIni)), topMost_(topMost) {}

RollInfoDlg::~RollInfoDlg() {
    if (g_pRollInfoDlg == this) g_pRollInfoDlg = nullptr;
    marquee::DelMarquee(row_);
}

bool RollInfoDlg::Open() {
    if (!CreateModeless(frame_)) return false;
    deleteWhenGone_ = true;
    ShowWindow(SW_SHOWNOACTIVATE);
    return true;
}

BOOL RollInfoDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    row_ = marquee::NewMarquee(this, marquee::kMarqueeFast);
    if (!row_ || !row_->CreateRowWindow(hwnd(), rollinfo::kRowId, 0)) {
        marquee::DelMarquee(row_);
        row_ = nullptr;
        return TRUE;
    }
    row_->SetQuoteCallback(GetFrameHooks().marqueeQuote);
    row_->SetBackColor(RGB(250, 250, 250));
    row_->SetSecondColor(RGB(0, 80, 200));
    row_->SetQuoteColors(0, 0, RGB(255, 0, 0), RGB(0, 128, 0), RGB(220, 120, 60), RGB(0, 128, 128));
    PlaceRow();
    // As the status bar's rows: settings first, then the texts and the quotes.
    PostMessage(UM_ROLLINFO_START, 1, 0);
    PostMessage(UM_ROLLINFO_UPDATE, 0, 0);
    PostMessage(UM_ROLLINFO_UPDATE, 1, 0);
    return TRUE;
}

void RollInfoDlg::PlaceRow() {
    if (!row_) return;
    const plat::Rect c = GetClientRect();
    row_->SetBounds(0, 0, std::max(0, c.Width() - rollinfo::kCloseWidth), c.Height());
}

plat::Rect RollInfoDlg::CloseBox() const {
    const plat::Rect c = GetClientRect();
    return plat::Rect{c.right - rollinfo::kCloseWidth, c.top, c.right, c.bottom};
}

void RollInfoDlg::StartRow() {
    if (!row_) return;
    const ChromeSettings& s = GetChromeSettings();
    const int space = s.movingSpaceTime[0];
    row_->SetSpaceTime(&space);
    row_->SetStopTime(s.movingStopTime[0]);
    row_->SetModeValue(1);
    row_->SetInfoType(s.infoType[0] ? marquee::kInfoTextAndStocks : marquee::kInfoText);
    row_->SetScrollType(s.scrollType[0]);
    row_->SetProperty(marquee::kPropFastSpace, space);
}

void RollInfoDlg::UpdateTexts() {
    if (!row_) return;
    const FrameHooks& h = GetFrameHooks();
    const std::vector<RollText> list = h.rollTitles ? h.rollTitles(0) : std::vector<RollText>{};
    row_->ClearTextItems();
    std::uint32_t number = 1;
    for (const RollText& t : list) {
        marquee::MarqueeTextItem item{};
        item.kind = 2;
        item.number = number++;
        const std::string text = CutUtf8(t.text, 255);
        std::memcpy(item.text, text.data(), text.size());
        item.colour = GetChromeSettings().rollColour[0];
        row_->AddTextItem(&item);
    }
    row_->ApplyItems();
}

void RollInfoDlg::UpdateStocks() {
    if (!row_) return;
    const FrameHooks& h = GetFrameHooks();
    const std::vector<UserListEntry> list = h.userStockList ? h.userStockList() : std::vector<UserListEntry>{};
    row_->ClearStockItems();
    const std::size_t n = std::min(list.size(), kMaxStocks);
    for (std::size_t k = 0; k < n && g_pStockDataManager; ++k) {
        const UserListEntry& e = list[k];
        const std::string key = std::to_string(e.market) + (e.market >= 0 && e.market <= 1 ? "" : "#") + e.code;
        const int index = GetIndexByMarketCode(key.c_str());
        InstrumentRecord* r = index >= 0 ? g_pStockDataManager->GetStockByIndex(index) : nullptr;
        if (!r) continue;
        marquee::MarqueeStockItem item{};
        item.market = r->market;
        const std::string code(r->code, strnlen(r->code, sizeof r->code));
        std::memcpy(item.code, code.data(), std::min(code.size(), sizeof item.code - 1));
        const std::string gbk(r->name, strnlen(r->name, sizeof r->name));
        const std::string name = plat::GbkToUtf8(gbk.substr(0, plat::GbkPrefixLength(gbk, 8)));
        std::memcpy(item.name, name.data(), std::min(name.size(), sizeof item.name - 1));
        item.index = index;
        row_->AddStockItem(&item);
    }
    row_->ApplyItems();
}

void RollInfoDlg::SavePlace() {
    if (!IsWindow() || ini_.empty()) return;
    const plat::Rect r = GetWindowRect();
    plat::WriteProfileString(ini_, kSection, "left", std::to_string(r.left));
    plat::WriteProfileString(ini_, kSection, "top", std::to_string(r.top));
    plat::WriteProfileString(ini_, kSection, "width", std::to_string(r.Width()));
}

void RollInfoDlg::Close() {
    SavePlace();
    DestroyWindow();
}

void RollInfoDlg::OnOK() {}  // Enter does not close it
// Closed from its own message, after the dialog's handler has returned.
void RollInfoDlg::OnCancel() { PostMessage(WM_COMMAND, rollinfo::kCloseCommand, 0); }

void RollInfoDlg::OnPaint() {
    plat::PaintInfo ps;
    plat::Dc* dc = BeginPaint(ps);
    if (dc) {
        const plat::Rect box = CloseBox();
        dc->FillSolidRect(box, RGB(250, 250, 250));
        // A small cross in the middle of the box.
        const int cx = box.left + box.Width() / 2, cy = box.top + box.Height() / 2;
        plat::Pen pen(PS_SOLID, 1, RGB(90, 90, 90));
        plat::Pen* old = dc->SelectObject(&pen);
        dc->MoveTo(cx - 3, cy - 3);
        dc->LineTo(cx + 4, cy + 4);
        dc->MoveTo(cx + 3, cy - 3);
        dc->LineTo(cx - 4, cy + 4);
        if (old) dc->SelectObject(old);
    }
    EndPaint(ps);
}

LRESULT RollInfoDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case UM_ROLLINFO_START:
        StartRow();
        return 0;
    case UM_ROLLINFO_UPDATE:
        if (wp == 0) UpdateTexts();
        else if (wp == 1) UpdateStocks();
        return 0;
    case WM_COMMAND:
        if (LOWORD(wp) == rollinfo::kCloseCommand) {
            Close();
            return 0;
        }
        break;
    case rollinfo::kRowId:
        // A click on an item: the main frame opens it.
        if (frame_ && frame_->IsWindow()) frame_->PostMessage(UM_ROLLINFO_CLICK, wp, lp);
        return 0;
    case WM_LBUTTONUP: {
        const plat::Point c{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        if (CloseBox().Contains(c)) PostMessage(WM_COMMAND, rollinfo::kCloseCommand, 0);
        return 0;
    }
    case WM_SIZE:
        // The row leaves the close box free at any width.
        PlaceRow();
        Invalidate(FALSE);
        break;
    default: break;
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}

void RollInfoDlg::PostNcDestroy() {
    plat::Dialog::PostNcDestroy();
    if (g_pRollInfoDlg == this) g_pRollInfoDlg = nullptr;
    if (deleteWhenGone_) delete this;
}

RollInfoDlg* OpenRollInfoWindow(plat::Window* frame, const std::string& userIni, bool topMost) {
    if (g_pRollInfoDlg) return g_pRollInfoDlg;
    auto* dlg = new RollInfoDlg(frame, userIni, topMost);
    if (!dlg->Open()) {
        if (dlg->IsWindow()) dlg->DestroyWindow();
        delete dlg;
        return nullptr;
    }
    g_pRollInfoDlg = dlg;
    return dlg;
}

void CloseRollInfoWindow() {
    if (g_pRollInfoDlg && g_pRollInfoDlg->IsWindow()) g_pRollInfoDlg->PostMessage(WM_COMMAND, rollinfo::kCloseCommand, 0);
}
