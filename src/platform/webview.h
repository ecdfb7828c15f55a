#pragma once
// The embedded web-page slot. For now a placeholder window: it records the
// addresses it is asked to show (with a back and forward history), asks the
// owner's before-navigate hook first (which may cancel), lets the owner capture
// the keys typed into the page, and paints the address as text.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace plat {

class WebView : public Window {
    PLAT_DECLARE_DYNCREATE(WebView)
public:
    // True cancels the navigation.
    using BeforeNavigate = std::function<bool(const std::string& url)>;
    using NavigateComplete = std::function<void(const std::string& url)>;
    // msg: WM_KEYDOWN, WM_KEYUP, WM_CHAR (then vk is the character); true consumes.
    using KeyCapture = std::function<bool(UINT msg, UINT vk)>;

    WebView();
    bool Create(Window* parent, const Rect& rect, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);

    // False when the hook cancelled (nothing changes then).
    bool Navigate(std::string_view url);
    bool GoBack();
    bool GoForward();
    bool CanGoBack() const { return pos_ > 0; }
    bool CanGoForward() const { return pos_ + 1 < static_cast<int>(history_.size()); }
    void Refresh();
    void Stop() {}

    // Empty before the first navigation.
    const std::string& GetLocationURL() const;
    // Every address shown, in order (back and forward included).
    const std::vector<std::string>& Shown() const { return shown_; }
    int RefreshCount() const { return refreshes_; }

    void SetBeforeNavigate(BeforeNavigate fn) { before_ = std::move(fn); }
    void SetNavigateComplete(NavigateComplete fn) { complete_ = std::move(fn); }
    void SetKeyCapture(KeyCapture fn) { keys_ = std::move(fn); }

    bool PreTranslateMessage(Msg& msg) override;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, Point p) override;
    void PostNcDestroy() override;

private:
    bool Show(const std::string& url, int newPos, bool push);

    std::vector<std::string> history_;
    int pos_ = -1;
    std::vector<std::string> shown_;
    int refreshes_ = 0;
    BeforeNavigate before_;
    NavigateComplete complete_;
    KeyCapture keys_;
};

}  // namespace plat
