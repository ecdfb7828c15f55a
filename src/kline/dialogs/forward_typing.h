#pragma once
// Typing into a small tool window goes to the chart: a code or a command typed
// while such a window has the focus reaches the active view's keyboard search.
#include "platform/window.h"

// On WM_KEYDOWN with an active composite view: numpad 0 becomes '0', and digits,
// letters, F1..F11 (97..122 as virtual keys), Delete (46) and 63 are re-addressed
// to the view's window while the focus moves to the main frame. True when the
// message was re-addressed (the caller lets it go on to the view untranslated).
bool ForwardTypingToView(plat::Msg& msg);
