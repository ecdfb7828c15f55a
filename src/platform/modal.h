#pragma once
// Modal work: message boxes, modal dialogs, property sheets, tracked popup menus
// and the common dialogs all go through RunModal.
//
// In the real program RunModal runs a nested event loop until the thing ends.
// In a scripted run (tests: the offscreen platform or virtual time, or the mode set
// explicitly) nothing waits for a user: the next step of the modal script answers
// it, either with a plain answer or with a function that gets the shown thing, sets
// its controls by id and presses a button. With no step left, the thing answers its
// default and a warning is recorded. Every shown thing is recorded (kind, caption,
// text, answer), so a test can assert what the user was told.
//
// Steps are taken in the order things are shown, so a dialog whose OK handler opens
// a message box takes one step for the dialog and the next for the box.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"
#include "platform/window.h"

using INT_PTR = std::intptr_t;

// Answers of dialogs and message boxes.
inline constexpr INT_PTR IDOK = 1;
inline constexpr INT_PTR IDCANCEL = 2;
inline constexpr INT_PTR IDABORT = 3;
inline constexpr INT_PTR IDRETRY = 4;
inline constexpr INT_PTR IDIGNORE = 5;
inline constexpr INT_PTR IDYES = 6;
inline constexpr INT_PTR IDNO = 7;
inline constexpr INT_PTR IDCLOSE = 8;
inline constexpr INT_PTR IDHELP = 9;

namespace plat {

class Menu;

enum class ModalKind {
    MessageBox,
    Dialog,
    PropertySheet,
    PopupMenu,
    FileOpen,
    FileSave,
    Folder,
    Color,
};
const char* ModalKindName(ModalKind k);

// A plain answer: the result (IDOK, IDYES, a menu command id, ...) and, for the
// common dialogs, the chosen paths or colour.
struct ModalAnswer {
    INT_PTR result = 0;
    std::vector<std::string> paths;  // file and folder dialogs
    COLORREF color = 0;              // colour dialog
    bool hasColor = false;
};

// What the implementer of a modal thing hands to RunModal.
struct ModalRequest {
    ModalKind kind = ModalKind::Dialog;
    std::string caption;
    std::string text;    // message text; for menus the item texts, one a line
    UINT style = 0;      // MB_* of a message box, TPM_* of a menu, OFN-like flags
    Window* window = nullptr;  // the shown window (null when there is none)
    const Menu* menu = nullptr;  // popup menus
    INT_PTR defaultAnswer = IDCANCEL;  // unscripted answer in a scripted run
    // The thing has ended (checked by the nested loop and after each script step).
    std::function<bool()> done;
    // Ends the thing with an answer. Answers whether the answer was accepted (a
    // menu refuses a greyed or unknown id); a refused answer ends with the default.
    std::function<bool(const ModalAnswer&)> end;
    // The final result; without it RunModal answers what was given to end().
    std::function<INT_PTR()> result;
};

// What a script function gets: the shown thing, reachable by control id.
class ModalContext {
public:
    explicit ModalContext(ModalRequest& req) : req_(req) {}

    ModalKind Kind() const { return req_.kind; }
    const std::string& Caption() const { return req_.caption; }
    const std::string& Text() const { return req_.text; }
    UINT Style() const { return req_.style; }
    Window* GetWindow() const { return req_.window; }
    const Menu* GetMenu() const { return req_.menu; }

    // Controls by id, anywhere below the shown window.
    Window* Item(UINT id) const;
    std::string ItemText(UINT id) const;
    bool SetItemText(UINT id, std::string_view text);  // WM_SETTEXT, then EN_CHANGE to the dialog
    // A button click: WM_COMMAND(MAKEWPARAM(id, BN_CLICKED), control) to the shown
    // window, as the control would send it. IDOK and IDCANCEL work without a control.
    bool Press(UINT id);
    // A key typed into the focus window (or the shown window), delivered at once.
    void Key(UINT vk);
    // Delivers what is due (for synthesised input).
    void Pump();

    // Ends the thing as a plain answer would.
    bool End(INT_PTR result);
    bool End(const ModalAnswer& answer);
    bool Done() const { return req_.done && req_.done(); }

private:
    ModalRequest& req_;
};

using ModalHandler = std::function<void(ModalContext&)>;

// One shown modal thing.
struct ModalRecord {
    ModalKind kind = ModalKind::MessageBox;
    std::string caption;
    std::string text;
    UINT style = 0;
    INT_PTR answer = 0;
    bool scripted = false;  // false: answered by default (no step left) or by a user
};

enum class ModalMode {
    Auto,         // scripted on the offscreen platform or in virtual time
    Scripted,
    Interactive,  // nested loop, a user answers
};

// Runs a modal thing (UI thread). The caller has created and shown its window;
// RunModal records it, then scripts or loops, and answers the result.
INT_PTR RunModal(ModalRequest& req);

namespace modal {

void SetMode(ModalMode m);
ModalMode Mode();
bool IsScripted();  // what RunModal does now
// Message boxes answer their default button at once, without a loop or a
// script step, and are recorded as unscripted (an unattended run that keeps
// its dialogs real: the demo's snapshot). Off by default; Reset leaves it.
void SetBoxesAnswerAtOnce(bool on);
bool BoxesAnswerAtOnce();

// The script. Steps are consumed first in, first out.
void Answer(INT_PTR result);
void Answer(const ModalAnswer& answer);
void AnswerPath(std::string path, INT_PTR result = IDOK);  // file open/save, folder
void AnswerPaths(std::vector<std::string> paths);          // multi-select open
void AnswerColor(COLORREF c);
void Handle(ModalHandler fn);
std::size_t PendingSteps();

// Records and warnings since the last Reset.
std::vector<ModalRecord> Records();
std::vector<std::string> Warnings();
// True when some shown thing had exactly this text or caption.
bool WasShown(std::string_view text);
std::string LastText();  // of the last shown thing; empty when none

// Drops steps, records and warnings (a test's set-up and tear-down).
void Reset();

// Clears the script and records on construction and destruction.
class Scope {
public:
    Scope() { Reset(); }
    ~Scope() { Reset(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

}  // namespace modal
}  // namespace plat
