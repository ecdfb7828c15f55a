#include "platform/webview.h"

#include "platform/dc.h"
#include "platform/gdi.h"

namespace plat {

PLAT_IMPLEMENT_DYNCREATE(WebView, Window)

namespace {
const std::string kNone;
}

WebView::WebView() = default;

bool WebView::Create(Window* parent, const Rect& rect, UINT id, DWORD style) {
    return CreateEx(0, "QOVA_WebView", "", style, rect, parent, id);
}

bool WebView::Show(const std::string& url, int newPos, bool push) {
    if (before_ && before_(url)) return false;
    if (push) {
        history_.resize(static_cast<std::size_t>(pos_ + 1));
        history_.push_back(url);
        pos_ = static_cast<int>(history_.size()) - 1;
    } else {
        pos_ = newPos;
    }
    shown_.push_back(url);
    SetWindowText(url);
    if (IsWindow()) Invalidate();
    if (complete_) complete_(url);
    return true;
}

bool WebView::Navigate(std::string_view url) { return Show(std::string(url), 0, true); }

bool WebView::GoBack() {
    if (!CanGoBack()) return false;
    return Show(history_[static_cast<std::size_t>(pos_ - 1)], pos_ - 1, false);
}

bool WebView::GoForward() {
    if (!CanGoForward()) return false;
    return Show(history_[static_cast<std::size_t>(pos_ + 1)], pos_ + 1, false);
}

void WebView::Refresh() {
    ++refreshes_;
    if (IsWindow()) Invalidate();
}

const std::string& WebView::GetLocationURL() const {
    return pos_ >= 0 ? history_[static_cast<std::size_t>(pos_)] : kNone;
}

bool WebView::PreTranslateMessage(Msg& msg) {
    // Keys typed into the page reach the capture first, as a page's own key
    // handling would come before the frame's.
    if (keys_ && (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR) &&
        (msg.hwnd == hwnd() || IsChild(Window::FromHandle(msg.hwnd))) &&
        keys_(msg.message, static_cast<UINT>(msg.wParam)))
        return true;
    return Window::PreTranslateMessage(msg);
}

void WebView::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    Rect r = GetClientRect();
    dc->FillSolidRect(r, RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 128));
    Rect t{r.left + 6, r.top + 6, r.right - 6, r.bottom - 6};
    const std::string& url = GetLocationURL();
    dc->DrawText(url.empty() ? std::string("(空白页)") : url, &t, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    EndPaint(ps);
}

void WebView::OnLButtonDown(UINT, Point) { SetFocus(); }

void WebView::PostNcDestroy() {}

}  // namespace plat
