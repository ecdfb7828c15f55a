#pragma once
// The notification-area (tray) icon of a window and window flashing.
//
// An icon belongs to a window and an id; clicks on it reach the window as its
// callback message with wParam = id and lParam = the mouse message (WM_LBUTTONDOWN,
// WM_LBUTTONDBLCLK, WM_RBUTTONUP ...). On a real display with a tray the icon is
// shown there; otherwise (offscreen, tests) it is only recorded, and tray::Click
// stands in for the user.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/window.h"

inline constexpr DWORD NIM_ADD = 0;
inline constexpr DWORD NIM_MODIFY = 1;
inline constexpr DWORD NIM_DELETE = 2;
inline constexpr UINT NIF_MESSAGE = 0x01;
inline constexpr UINT NIF_ICON = 0x02;
inline constexpr UINT NIF_TIP = 0x04;

namespace plat {

class Menu;

struct TrayIconData {
    HWND hwnd = nullptr;
    UINT id = 0;
    UINT flags = 0;  // NIF_* of the fields that count
    UINT callbackMessage = 0;
    Icon icon;
    std::string tip;  // UTF-8; cut to 127 bytes
};
// NIM_ADD fails when the icon exists, NIM_MODIFY and NIM_DELETE when it does not.
bool ShellNotifyIcon(DWORD message, const TrayIconData& data);

namespace tray {
struct IconState {
    HWND hwnd = nullptr;
    UINT id = 0;
    UINT callbackMessage = 0;  // 0: no callback
    bool hasIcon = false;
    std::string tip;
};
std::vector<IconState> Icons();
std::optional<IconState> Find(HWND hwnd, UINT id);
// A click on the icon: posts the callback message. False when there is no such icon.
bool Click(HWND hwnd, UINT id, UINT mouseMessage);
// Drops every icon (a test's tear-down); the tray area goes back to the display's.
void Reset();
// Whether there is a notification area to put icons in: on a real display the
// desktop's answer, offscreen none. Tests set one (nullopt: back to the display's).
void SetAreaPresent(std::optional<bool> present);
}  // namespace tray

// Whether icons can be shown to the user at all (see tray::SetAreaPresent).
bool HasTrayArea();

// An icon with a menu, removed when the object goes.
class TrayIcon {
public:
    TrayIcon() = default;
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    bool Create(Window* owner, UINT id, UINT callbackMessage, const Icon& icon, std::string_view tip);
    bool SetTip(std::string_view tip);
    bool SetIcon(const Icon& icon);
    bool Remove();
    bool IsAdded() const;
    // The menu ShowMenu tracks (not owned).
    void SetMenu(Menu* menu) { menu_ = menu; }
    Menu* GetMenu() const { return menu_; }
    // Tracks the menu at the pointer, owned by the owner window (which gets the
    // command as WM_COMMAND); answers the chosen id or 0.
    UINT ShowMenu();

private:
    HWND owner_ = nullptr;
    UINT id_ = 0;
    Menu* menu_ = nullptr;
};

// Flashing: each call with invert switches the window's caption between the
// active and the inactive look (without invert it returns to the true look); on a
// real display the window also asks for attention. Answers whether the window was
// active before.
bool FlashWindow(Window& w, bool invert);
// How often FlashWindow(invert) was called for the window, and whether its
// caption shows the flashed look now (for tests).
int FlashCount(HWND h);
bool IsFlashed(HWND h);

}  // namespace plat
