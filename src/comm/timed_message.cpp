#include "comm/timed_message.h"

#include "core/message_box.h"

void ShowTimedMessage(HWND parent, const std::string& text, int /*seconds*/) {
    // Until the platform's dialogs carry the countdown dialog, the shared message
    // box shows the text (its script answers it in tests).
    ShowMessage(parent, text.c_str());
}
