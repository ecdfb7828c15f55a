#pragma once
// The one message box through which every user message passes. Its dialog form
// comes with the platform's dialogs; until then every call goes to a replaceable
// sink (tests record the text and choose the answer), else to stderr.
#include <functional>
#include <string>

#include "platform/types.h"

struct HWND__;
using HWND = HWND__*;

// Flags and answers of the system message box; kept here until the platform's
// message box names them.
namespace mbox {
inline constexpr UINT kOk = 0x00;
inline constexpr UINT kOkCancel = 0x01;
inline constexpr UINT kYesNo = 0x04;
inline constexpr UINT kIconStop = 0x10;
inline constexpr UINT kIconQuestion = 0x20;
inline constexpr UINT kIconExclamation = 0x30;
inline constexpr UINT kIconInformation = 0x40;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
}  // namespace mbox

// Title of caption mode 0: [Other] Version_Title, which the settings loader
// sets to "提示" when the key is empty; empty before the settings are read.
extern std::string g_MessageTitle;

// Caption mode 0 uses the configured title; otherwise `caption`, or "穹岱汐"
// when none is given. Returns the button pressed.
int ShowMessage(HWND parent, const char* text, UINT flags = mbox::kOk, int captionMode = 0,
                const char* caption = nullptr);

using MessageBoxSink = std::function<int(HWND parent, const std::string& text, UINT flags,
                                         const std::string& title)>;
// Replaces the sink; an empty function restores the default.
void SetMessageBoxSink(MessageBoxSink sink);
// The answer without a sink: OK, or Yes for a yes/no box.
int DefaultMessageAnswer(UINT flags);
