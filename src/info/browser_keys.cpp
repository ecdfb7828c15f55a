#include "info/browser_keys.h"

#include "platform/webview.h"

HWND g_LastBrowserKeyWnd = nullptr;

void NoteBrowserKey(const plat::Msg& msg) {
    if (msg.message == WM_KEYDOWN || msg.message == WM_CHAR || msg.message == WM_SYSKEYDOWN)
        g_LastBrowserKeyWnd = msg.hwnd;
}

void TrackBrowserKeys(plat::WebView& browser) {
    const HWND h = browser.hwnd();
    browser.SetKeyCapture([h](UINT msg, UINT vk) {
        plat::Msg m;
        m.hwnd = h;
        m.message = msg;
        m.wParam = vk;
        NoteBrowserKey(m);
        return false;
    });
}
