/*
 * Five modal dialogs are laid out here in code rather than from dialog resources. Each constructor
 * builds a template and hands it to the base dialog, and for some controls the template also takes
 * the address of a member control object, so the dialog can colour or update that control
 * directly. OnInitDialog copies the caller's public fields into the controls, so they have to be
 * set before DoModal. PromptDlg and the two input dialogs copy the user's answer back in OnOK.
 */
#include "controls/small_dialogs.h"

#include <cstdio>

#include "core/globals.h"
#include "platform/filedlg.h"

namespace {

// Shared by the icon statics, which nothing here looks up by id.
constexpr UINT kIconId = 0xFFFF;

plat::DialogTemplate Base(const std::string& caption, int w, int h) {
    plat::DialogTemplate t;
    t.caption = caption;
    t.size = plat::Size{w, h};
    t.fontFace = "宋体";
    t.fontPoint = 9;
    return t;
}

plat::DialogTemplate PromptTemplate() {
    plat::DialogTemplate t = Base("提示", 300, 120);
    t.AddStatic(kIconId, "", plat::Rect{12, 12, 44, 44}, SS_ICON);
    t.AddStatic(PromptDlg::kMessageId, "", plat::Rect{52, 12, 288, 60});
    t.AddCheck(PromptDlg::kCheckId, "", plat::Rect{52, 66, 288, 84});
    t.AddDefButton(IDOK, "确定", plat::Rect{210, 90, 288, 112});
    return t;
}

plat::DialogTemplate ColorPromptTemplate(ColorStatic* label) {
    plat::DialogTemplate t = Base("提示", 300, 110);
    t.AddStatic(ColorPromptDlg::kMessageId, "", plat::Rect{12, 12, 288, 70}).object = label;
    t.AddDefButton(IDOK, "确定", plat::Rect{126, 80, 204, 102});
    t.AddButton(IDCANCEL, "取消", plat::Rect{210, 80, 288, 102});
    return t;
}

// With browse, the edit box ends at 240 instead of 308 to leave room for the button. The button
// starts hidden, and the box stays narrow even if it is never shown.
plat::DialogTemplate InputTemplate(plat::Edit* edit, bool browse) {
    plat::DialogTemplate t = Base("", 320, 100);
    t.AddStatic(TextInputDlg::kPromptId, "", plat::Rect{12, 12, 308, 30});
    t.AddEdit(TextInputDlg::kEditId, plat::Rect{12, 34, browse ? 240 : 308, 56}, ES_AUTOHSCROLL | WS_TABSTOP)
        .object = edit;
    if (browse) t.AddButton(PathInputDlg::kBrowseId, "浏览", plat::Rect{246, 34, 308, 56}).hidden = true;
    t.AddDefButton(IDOK, "确定", plat::Rect{146, 68, 224, 90});
    t.AddButton(IDCANCEL, "取消", plat::Rect{230, 68, 308, 90});
    return t;
}

plat::DialogTemplate TimedTemplate(ColorStatic* message, ColorStatic* countdown) {
    plat::DialogTemplate t = Base("", 300, 120);
    t.AddStatic(kIconId, "", plat::Rect{12, 12, 44, 44}, SS_ICON);
    t.AddStatic(TimedMessageDlg::kMessageId, "", plat::Rect{52, 12, 288, 70}).object = message;
    t.AddStatic(TimedMessageDlg::kCountdownId, "", plat::Rect{12, 90, 120, 108}).object = countdown;
    t.AddDefButton(IDOK, "确定", plat::Rect{210, 88, 288, 110});
    return t;
}

}  // namespace

// ---- PromptDlg ----
PromptDlg::PromptDlg(plat::Window* parent) : plat::Dialog(PromptTemplate(), parent) {}

// A hidden check box still receives the state of check, so OnOK hands the caller's choice back as
// TRUE or FALSE when the box was not offered.
BOOL PromptDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetItemText(kMessageId, message);
    SetItemText(kCheckId, checkText);
    ShowItem(kCheckId, showCheck != FALSE);
    CheckItem(kCheckId, check ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

// The box is read before the base call, which ends the dialog.
void PromptDlg::OnOK() {
    check = IsChecked(kCheckId) == BST_CHECKED;
    plat::Dialog::OnOK();
}

// ---- ColorPromptDlg ----
ColorPromptDlg::ColorPromptDlg(plat::Window* parent) : plat::Dialog(ColorPromptTemplate(&label_), parent) {}

BOOL ColorPromptDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetWindowText(caption);
    // COLORREF holds blue, green, red from high byte to low, so 0x0000FF is pure red.
    if (colorMode == 1) label_.SetTextColor(0x0000FF);
    else if (colorMode == 2) label_.SetTextColor(0x008000);
    label_.SetText(message);
    return TRUE;
}

// ---- TextInputDlg ----
TextInputDlg::TextInputDlg(plat::Window* parent) : TextInputDlg(parent, false) {}

// The address of edit_ is taken before edit_ is constructed, so InputTemplate may store the
// pointer but must not use the object.
TextInputDlg::TextInputDlg(plat::Window* parent, bool withBrowse)
    : plat::Dialog(InputTemplate(&edit_, withBrowse), parent) {}

BOOL TextInputDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetWindowText(caption);
    SetItemText(kPromptId, prompt);
    SetItemText(kEditId, text);
    return TRUE;
}

void TextInputDlg::OnOK() {
    text = GetItemText(kEditId);
    plat::Dialog::OnOK();
}

// ---- PathInputDlg ----
PathInputDlg::PathInputDlg(plat::Window* parent) : TextInputDlg(parent, true) {}

// The base call fills the caption, prompt and edit box; only the button's visibility is added
// here.
BOOL PathInputDlg::OnInitDialog() {
    TextInputDlg::OnInitDialog();
    ShowItem(kBrowseId, showBrowse != FALSE);
    return TRUE;
}

// The low word of wp is the control id and the high word the notification code. A picked path goes
// into both text and the edit box, so OnOK later reads the same path back unless the user edits
// it.
BOOL PathInputDlg::OnCommand(WPARAM wp, LPARAM lp) {
    if (LOWORD(wp) == kBrowseId && HIWORD(wp) == BN_CLICKED) {
        if (!showBrowse) return TRUE;
        plat::FileDialog fd(true, {}, {}, OFN_HIDEREADONLY, fileFilter, this);
        if (fd.DoModal() == IDOK) {
            text = fd.GetPathName();
            SetItemText(kEditId, text);
        }
        return TRUE;
    }
    return TextInputDlg::OnCommand(wp, lp);
}

// ---- TimedMessageDlg ----
TimedMessageDlg::TimedMessageDlg(plat::Window* parent)
    : plat::Dialog(TimedTemplate(&messageLabel_, &countdownLabel_), parent) {}

BOOL TimedMessageDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    messageLabel_.SetTextColor(0x0000FF);
    messageLabel_.SetText(message);
    SetWindowText(g_AppTitle);
    SetTimer(kTimerId, 1000);
    return TRUE;
}

// Each one-second tick lowers seconds first and then shows it: starting from 60, the first tick
// shows 59 and the sixtieth shows 0 and closes the dialog through OnOK, as the button does. A
// start value of zero or less never counts down, so the dialog then waits for the user.
void TimedMessageDlg::OnTimer(UINT_PTR id) {
    if (id != kTimerId) {
        plat::Dialog::OnTimer(id);
        return;
    }
    if (seconds <= 0) return;
    --seconds;
    char text[32];
    std::snprintf(text, sizeof text, "%d秒", seconds);
    countdownLabel_.SetText(text);
    countdownLabel_.Invalidate();
    if (seconds == 0) {
        // Stopping the timer first means no further tick is generated while the dialog closes.
        KillTimer(kTimerId);
        OnOK();
    }
}
