#pragma once
// Commands: accelerator tables, command targets with handler tables and routing,
// and the update handlers that menus and toolbars ask before they show an item.
//
// Routing: a target's OnCmdMsg first offers the command to RouteFirst() (a frame
// answers its active child or view), then to its own handlers, then to RouteNext()
// (a view answers its frame, the frame the application). A target already on the
// current route is skipped, so a view routing back to its frame does not loop.
//
// A window that is a target routes its WM_COMMAND with RouteCommand:
//     BOOL OnCommand(WPARAM wp, LPARAM lp) override {
//         return plat::RouteCommand(*this, wp, lp) ? TRUE : Window::OnCommand(wp, lp);
//     }
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"
#include "platform/window.h"

// Accelerator flags.
inline constexpr BYTE FVIRTKEY = 0x01;  // key is a virtual-key code (else a character)
inline constexpr BYTE FNOINVERT = 0x02;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

// OnCmdMsg codes.
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;
inline constexpr int CN_QUERY_HANDLER = -2;  // "would you handle this command?"; nothing runs

namespace plat {

class Menu;

// ---- Accelerators ----
struct Accel {
    BYTE fVirt = FVIRTKEY;
    WORD key = 0;
    UINT cmd = 0;
};

class AccelTable {
public:
    AccelTable() = default;
    AccelTable(std::initializer_list<Accel> accels) : accels_(accels) {}
    void Add(BYTE fVirt, WORD key, UINT cmd) { accels_.push_back(Accel{fVirt, key, cmd}); }
    // "Ctrl+Shift+F5", "Alt+X", "Ctrl+Y", "F11", "Del", "Esc", "Enter", "PgUp"...
    bool Add(std::string_view keyText, UINT cmd);
    void Clear() { accels_.clear(); }
    const std::vector<Accel>& Entries() const { return accels_; }

    // The command for a key message (WM_KEYDOWN / WM_SYSKEYDOWN for virtual keys,
    // WM_CHAR / WM_SYSCHAR for characters), taking Ctrl and Shift from GetKeyState
    // and Alt from the message; 0 when none matches. The first entry wins.
    UINT Match(const Msg& m) const;
    // On a match sends WM_COMMAND(MAKEWPARAM(cmd, 1), 0) to target and answers true.
    bool Translate(Window* target, const Msg& m) const;
    // The text a menu shows for the first accelerator of cmd ("Ctrl+Y"); empty when none.
    std::string KeyTextOf(UINT cmd) const;

private:
    std::vector<Accel> accels_;
};
// Parses and formats one key text.
bool ParseAccelText(std::string_view text, BYTE* fVirt, WORD* key);
std::string FormatAccelText(BYTE fVirt, WORD key);

// ---- Update-UI state ----
// What an update handler says about one command; menus and toolbars apply it.
class CmdUI {
public:
    explicit CmdUI(UINT id) : id_(id) {}
    virtual ~CmdUI() = default;
    UINT Id() const { return id_; }

    void Enable(bool on = true) { enabled_ = on; enableSet_ = true; }
    void SetCheck(int check = 1) { check_ = check; checkSet_ = true; radio_ = false; }  // 0, 1, 2 (indeterminate)
    void SetRadio(bool on = true) { check_ = on ? 1 : 0; checkSet_ = true; radio_ = true; }
    void SetText(std::string_view text) { text_ = std::string(text); }

    bool Enabled() const { return enabled_; }
    bool EnableSet() const { return enableSet_; }
    int Check() const { return check_; }
    bool CheckSet() const { return checkSet_; }
    bool Radio() const { return radio_; }
    const std::optional<std::string>& Text() const { return text_; }
    // Set by the routing when an update handler ran.
    bool Handled() const { return handled_; }
    void SetHandled() { handled_ = true; }

private:
    UINT id_;
    bool enabled_ = true;
    bool enableSet_ = false;
    int check_ = 0;
    bool checkSet_ = false;
    bool radio_ = false;
    std::optional<std::string> text_;
    bool handled_ = false;
};

// ---- Command targets ----
class CommandTarget {
public:
    CommandTarget() = default;
    virtual ~CommandTarget();
    CommandTarget(const CommandTarget&) = delete;
    CommandTarget& operator=(const CommandTarget&) = delete;

    // code: CN_COMMAND (extra null) runs the handler; CN_UPDATE_COMMAND_UI (extra a
    // CmdUI*) runs the update handler; CN_QUERY_HANDLER answers whether a command
    // handler exists. A control notification routed here carries its code
    // (BN_CLICKED is CN_COMMAND). True when handled.
    virtual bool OnCmdMsg(UINT id, int code, void* extra);

    // Where the route goes before and after this target's own handlers.
    virtual CommandTarget* RouteFirst() { return nullptr; }
    virtual CommandTarget* RouteNext() { return nullptr; }

    // Handler tables (later entries for the same id replace earlier ones).
    void OnCommandId(UINT id, std::function<void()> fn);
    void OnCommandRange(UINT first, UINT last, std::function<void(UINT id)> fn);
    // A control notification (code != CN_COMMAND) from control id.
    void OnNotifyCode(UINT id, int code, std::function<void()> fn);
    void OnUpdate(UINT id, std::function<void(CmdUI&)> fn);
    void OnUpdateRange(UINT first, UINT last, std::function<void(CmdUI&)> fn);
    void RemoveHandlers(UINT id);

    // With auto-enable, a command item that has neither an update handler nor a
    // command handler on the route is greyed (as frames do by default). Off here.
    void SetAutoMenuEnable(bool on) { autoEnable_ = on; }
    bool AutoMenuEnable() const { return autoEnable_; }

    // Runs the command along the route; true when some handler ran.
    bool ExecuteCommand(UINT id) { return OnCmdMsg(id, CN_COMMAND, nullptr); }
    // Asks the route about the command; true when an update handler ran. With
    // auto-enable and no handler at all the state says disabled.
    bool UpdateCommandUI(CmdUI& ui);
    bool HasCommandHandler(UINT id) { return OnCmdMsg(id, CN_QUERY_HANDLER, nullptr); }

protected:
    // This target's own tables only.
    bool DispatchOwn(UINT id, int code, void* extra);

private:
    struct Range {
        UINT first, last;
        std::function<void(UINT)> fn;
    };
    struct UpdateRange {
        UINT first, last;
        std::function<void(CmdUI&)> fn;
    };
    std::map<UINT, std::function<void()>> commands_;
    std::vector<Range> ranges_;
    std::map<std::pair<UINT, int>, std::function<void()>> notifies_;
    std::map<UINT, std::function<void(CmdUI&)>> updates_;
    std::vector<UpdateRange> updateRanges_;
    bool autoEnable_ = false;
    bool onRoute_ = false;
};

// WM_COMMAND of a window that is also a target: menus and accelerators (no control)
// route as CN_COMMAND, controls with their notification code. True when handled.
bool RouteCommand(CommandTarget& target, WPARAM wp, LPARAM lp);
// The target of a window (the window itself when it is a CommandTarget), or null.
CommandTarget* CommandTargetOf(Window* w);

// Applies an update state to a menu item by id (enable/grey, check or radio, text
// keeping the accelerator part when the new text has none).
void ApplyCmdUI(Menu& menu, const CmdUI& ui);

}  // namespace plat
