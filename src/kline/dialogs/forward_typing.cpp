/*
 * Rewrites a key message in place so that the active view gets it; a message it does not forward
 * is left unchanged.
 */
#include "kline/dialogs/forward_typing.h"

#include "comm/comm_globals.h"
#include "controls/sidebar_hooks.h"
#include "platform/messages.h"

namespace {

// The range 97 to 122 also takes in numpad 1 to 9 and the numpad operator keys below F1.
bool Forwarded(WPARAM vk) {
    return (vk >= 48 && vk <= 57) || (vk >= 65 && vk <= 90) || (vk >= 97 && vk <= 122) || vk == 46 || vk == 63;
}

}  // namespace

bool ForwardTypingToView(plat::Msg& msg) {
    if (msg.message != WM_KEYDOWN) return false;
    const auto& active = GetSideBarHooks().activeComView;
    plat::Window* view = active ? active() : nullptr;
    if (!view || !view->IsWindow()) return false;
    if (msg.wParam == 96) msg.wParam = 48;
    if (!Forwarded(msg.wParam)) return false;
    msg.hwnd = view->GetSafeHwnd();
    if (plat::Window* frame = plat::Window::FromHandle(g_pMainFrame.load())) frame->SetFocus();
    return true;
}
