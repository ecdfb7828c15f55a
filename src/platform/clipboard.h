#pragma once
// The clipboard: text read and write through the system clipboard, and change
// notices. A window in the viewer chain gets WM_DRAWCLIPBOARD when the content
// changes (from us or another program) and WM_CHANGECBCHAIN when a viewer leaves;
// a window listening with AddClipboardFormatListener gets WM_CLIPBOARDUPDATE.
#include <string>
#include <string_view>

#include "platform/types.h"
#include "platform/window.h"

inline constexpr UINT WM_DRAWCLIPBOARD = 0x0308;
inline constexpr UINT WM_CHANGECBCHAIN = 0x030D;  // wParam: leaving HWND, lParam: its next
inline constexpr UINT WM_CLIPBOARDUPDATE = 0x031D;

namespace plat {

// UTF-8 text; empty when the clipboard holds no text. UI thread.
std::string GetClipboardText();
bool SetClipboardText(std::string_view utf8);
bool HasClipboardText();
bool EmptyClipboard();

// The viewer chain. SetClipboardViewer answers the next viewer (the previous head);
// a viewer passes WM_DRAWCLIPBOARD on to it itself, as in the classic chain, or
// lets DefaultClipboardChainProc do it. ChangeClipboardChain removes `w`, sending
// WM_CHANGECBCHAIN(w, next) down the chain.
HWND SetClipboardViewer(Window* w);
bool ChangeClipboardChain(Window* w, HWND next);
// Forwards WM_DRAWCLIPBOARD / WM_CHANGECBCHAIN the way a viewer must: next is the
// viewer's stored next handle, updated when the leaving window is that next.
LRESULT DefaultClipboardChainProc(Window& self, HWND& next, UINT msg, WPARAM wp, LPARAM lp);

bool AddClipboardFormatListener(Window* w);
bool RemoveClipboardFormatListener(Window* w);

}  // namespace plat
