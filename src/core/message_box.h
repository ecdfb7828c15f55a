#pragma once
// The one message box through which every user message passes. It is the
// platform's message box (any thread; tests answer it through the modal script).
// A replaceable sink can take the calls instead, for tests that only record.
#include <functional>
#include <string>

#include "platform/msgbox.h"
#include "platform/types.h"

struct HWND__;
using HWND = HWND__*;

// Old names of the flags and answers, for callers not yet moved to MB_* and ID*.
namespace mbox {
inline constexpr UINT kOk = MB_OK;
inline constexpr UINT kOkCancel = MB_OKCANCEL;
inline constexpr UINT kYesNo = MB_YESNO;
inline constexpr UINT kIconStop = MB_ICONSTOP;
inline constexpr UINT kIconQuestion = MB_ICONQUESTION;
inline constexpr UINT kIconExclamation = MB_ICONEXCLAMATION;
inline constexpr UINT kIconInformation = MB_ICONINFORMATION;
inline constexpr int kIdOk = static_cast<int>(IDOK);
inline constexpr int kIdCancel = static_cast<int>(IDCANCEL);
inline constexpr int kIdYes = static_cast<int>(IDYES);
inline constexpr int kIdNo = static_cast<int>(IDNO);
}  // namespace mbox

// Title of caption mode 0: [Other] Version_Title, which the settings loader
// sets to "提示" when the key is empty; empty before the settings are read.
extern std::string g_MessageTitle;
// Sets the title from the setting as the settings loader reads it: at most 38
// bytes in GBK, "提示" when empty.
void SetMessageTitleFromSetting(const std::string& versionTitle);

// The title ShowMessage uses: caption mode 0 the configured title; otherwise
// `caption`, or "穹岱汐" when none is given.
std::string MessageCaption(int captionMode, const char* caption);

// Shows the box modal to `parent` and returns the button pressed (IDOK, IDYES...).
// Worker threads may call it: the box shows on the UI thread and the call waits.
int ShowMessage(HWND parent, const char* text, UINT flags = MB_OK, int captionMode = 0,
                const char* caption = nullptr);

using MessageBoxSink = std::function<int(HWND parent, const std::string& text, UINT flags,
                                         const std::string& title)>;
// Replaces the platform box by a sink; an empty function restores the box.
void SetMessageBoxSink(MessageBoxSink sink);
// The answer of an unanswered box: its default button.
int DefaultMessageAnswer(UINT flags);
