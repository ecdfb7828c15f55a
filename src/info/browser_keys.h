#pragma once
// The window that last received a key through an embedded web browser. The
// analysis views leave such keys alone in the custom-layout view (the page gets
// them) instead of turning them into their own commands. UI thread only.
#include "platform/window.h"

namespace plat {
class WebView;
}

extern HWND g_LastBrowserKeyWnd;

// The browser's key pre-translation: records the window of a WM_KEYDOWN,
// WM_CHAR or WM_SYSKEYDOWN; other messages are left alone.
void NoteBrowserKey(const plat::Msg& msg);
// Has the browser report every key typed into it (the keys still go on).
void TrackBrowserKeys(plat::WebView& browser);
