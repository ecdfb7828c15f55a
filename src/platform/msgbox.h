#pragma once
// The message box: a drawn window with an icon, the text and its buttons, run as a
// modal thing (modal.h), so tests answer it by script and read what it said.
// Callable from any thread: a worker's call is carried to the UI thread and waits
// there like a sent message.
#include <string>
#include <string_view>
#include <vector>

#include "platform/modal.h"
#include "platform/types.h"
#include "platform/window.h"

// Buttons.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_TYPEMASK = 0x000F;
// Icons.
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONSTOP = 0x0010;
inline constexpr UINT MB_ICONERROR = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONWARNING = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr UINT MB_ICONMASK = 0x00F0;
// Default button.
inline constexpr UINT MB_DEFBUTTON1 = 0x0000;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
inline constexpr UINT MB_DEFMASK = 0x0F00;
// Modality and placement (accepted; our boxes are always modal to their owner).
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;

namespace plat {

class Bitmap;

// Shows the box and answers IDOK, IDCANCEL, IDYES, IDNO (IDABORT, IDRETRY,
// IDIGNORE). The owner (null: the active window) is disabled while it shows.
// Esc and the close box answer IDCANCEL when the box has a Cancel button (IDOK
// for a plain OK box); unscripted in a scripted run it answers the default button.
int MessageBox(Window* parent, std::string_view text, std::string_view caption, UINT type = MB_OK);
// Any thread; the parent is given by handle (it may be gone by the time the box shows).
int MessageBox(HWND parent, std::string_view text, std::string_view caption, UINT type = MB_OK);

// The button ids of a box type, left to right, and the default answer.
std::vector<INT_PTR> MessageBoxButtons(UINT type);
INT_PTR MessageBoxDefault(UINT type);

// Makes the helper that carries worker calls to the UI thread. Call once on the UI
// thread at start-up (any UI-thread call of this file does it too); a worker call
// before it answers the default and records a warning.
void InitMessageBoxService();

// The box as it would show, drawn offscreen (for tests and previews).
Bitmap RenderMessageBox(std::string_view text, std::string_view caption, UINT type);

}  // namespace plat
