#pragma once
// A message that closes itself after a countdown (TimedMessageDlg).
#include <string>

struct HWND__;
using HWND = HWND__*;

// Shows the message over parent; it ends by itself after `seconds`.
void ShowTimedMessage(HWND parent, const std::string& text, int seconds);
