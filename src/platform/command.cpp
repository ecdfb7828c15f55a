#include "platform/command.h"

#include <cctype>

#include "platform/menu.h"

namespace plat {
namespace {

struct KeyName {
    const char* name;
    WORD vk;
};
// Names as menus show them; the first of a vk is the one formatted.
constexpr KeyName kKeyNames[] = {
    {"Enter", VK_RETURN}, {"Return", VK_RETURN}, {"Esc", VK_ESCAPE},     {"Escape", VK_ESCAPE},
    {"Tab", VK_TAB},      {"Space", VK_SPACE},   {"Backspace", VK_BACK}, {"Del", VK_DELETE},
    {"Delete", VK_DELETE}, {"Ins", VK_INSERT},   {"Insert", VK_INSERT},  {"Home", VK_HOME},
    {"End", VK_END},      {"PgUp", VK_PRIOR},    {"PageUp", VK_PRIOR},   {"PgDn", VK_NEXT},
    {"PageDown", VK_NEXT}, {"Left", VK_LEFT},    {"Right", VK_RIGHT},    {"Up", VK_UP},
    {"Down", VK_DOWN},    {"Pause", VK_PAUSE},   {"Num+", VK_ADD},       {"Num-", VK_SUBTRACT},
    {"Num*", VK_MULTIPLY}, {"Num/", VK_DIVIDE},  {"+", VK_OEM_PLUS},     {"-", VK_OEM_MINUS},
    {",", VK_OEM_COMMA},  {".", VK_OEM_PERIOD},  {"/", VK_OEM_2},        {";", VK_OEM_1},
    {"`", VK_OEM_3},      {"[", VK_OEM_4},       {"\\", VK_OEM_5},
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

// ---- Key texts ----
bool ParseAccelText(std::string_view text, BYTE* fVirt, WORD* key) {
    BYTE f = FVIRTKEY;
    std::string_view rest = text;
    // Modifiers are "Word+"; a lone "+" at the end is the key itself.
    for (;;) {
        std::size_t plus = rest.find('+');
        if (plus == std::string_view::npos || plus == 0 || plus == rest.size() - 1) break;
        std::string_view mod = rest.substr(0, plus);
        if (EqualsNoCase(mod, "Ctrl") || EqualsNoCase(mod, "Control")) f |= FCONTROL;
        else if (EqualsNoCase(mod, "Shift")) f |= FSHIFT;
        else if (EqualsNoCase(mod, "Alt")) f |= FALT;
        else break;
        rest = rest.substr(plus + 1);
    }
    if (rest.empty()) return false;
    WORD vk = 0;
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        vk = static_cast<WORD>(std::toupper(static_cast<unsigned char>(rest[0])));
    } else if ((rest[0] == 'F' || rest[0] == 'f') && rest.size() <= 3 && rest.size() >= 2 &&
               std::isdigit(static_cast<unsigned char>(rest[1]))) {
        int n = std::stoi(std::string(rest.substr(1)));
        if (n < 1 || n > 24) return false;
        vk = static_cast<WORD>(VK_F1 + n - 1);
    } else {
        for (const auto& k : kKeyNames)
            if (EqualsNoCase(rest, k.name)) vk = k.vk;
        if (!vk) return false;
    }
    if (fVirt) *fVirt = f;
    if (key) *key = vk;
    return true;
}

std::string FormatAccelText(BYTE fVirt, WORD key) {
    std::string s;
    if (fVirt & FCONTROL) s += "Ctrl+";
    if (fVirt & FSHIFT) s += "Shift+";
    if (fVirt & FALT) s += "Alt+";
    if (!(fVirt & FVIRTKEY)) {
        s += static_cast<char>(key);
        return s;
    }
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        s += static_cast<char>(key);
    } else if (key >= VK_F1 && key <= VK_F1 + 23) {
        s += "F" + std::to_string(key - VK_F1 + 1);
    } else {
        for (const auto& k : kKeyNames)
            if (k.vk == key) {
                s += k.name;
                return s;
            }
        s += "#" + std::to_string(key);
    }
    return s;
}

// ---- Accelerator tables ----
bool AccelTable::Add(std::string_view keyText, UINT cmd) {
    BYTE f;
    WORD k;
    if (!ParseAccelText(keyText, &f, &k)) return false;
    Add(f, k, cmd);
    return true;
}

UINT AccelTable::Match(const Msg& m) const {
    const bool keyMsg = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    const bool charMsg = m.message == WM_CHAR || m.message == WM_SYSCHAR;
    if (!keyMsg && !charMsg) return 0;
    const bool alt = (static_cast<std::uintptr_t>(m.lParam) & (std::uintptr_t{1} << 29)) != 0 ||
                     m.message == WM_SYSKEYDOWN || m.message == WM_SYSCHAR;
    const bool ctrl = KeyDown(VK_CONTROL);
    const bool shift = KeyDown(VK_SHIFT);
    for (const Accel& a : accels_) {
        const bool virt = (a.fVirt & FVIRTKEY) != 0;
        if (virt != keyMsg) continue;
        if (virt) {
            if (a.key != static_cast<WORD>(m.wParam)) continue;
            if (((a.fVirt & FCONTROL) != 0) != ctrl || ((a.fVirt & FSHIFT) != 0) != shift ||
                ((a.fVirt & FALT) != 0) != alt)
                continue;
        } else {
            // A character accelerator: the typed character, Alt as asked.
            if (a.key != static_cast<WORD>(m.wParam) || ((a.fVirt & FALT) != 0) != alt) continue;
        }
        return a.cmd;
    }
    return 0;
}

bool AccelTable::Translate(Window* target, const Msg& m) const {
    if (!target || !target->IsWindow()) return false;
    UINT cmd = Match(m);
    if (!cmd) return false;
    target->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(cmd), 1), 0);
    return true;
}

std::string AccelTable::KeyTextOf(UINT cmd) const {
    for (const Accel& a : accels_)
        if (a.cmd == cmd) return FormatAccelText(a.fVirt, a.key);
    return {};
}

// ---- Command targets ----
CommandTarget::~CommandTarget() = default;

void CommandTarget::OnCommandId(UINT id, std::function<void()> fn) { commands_[id] = std::move(fn); }

void CommandTarget::OnCommandRange(UINT first, UINT last, std::function<void(UINT)> fn) {
    ranges_.push_back(Range{first, last, std::move(fn)});
}

void CommandTarget::OnNotifyCode(UINT id, int code, std::function<void()> fn) {
    notifies_[{id, code}] = std::move(fn);
}

void CommandTarget::OnUpdate(UINT id, std::function<void(CmdUI&)> fn) { updates_[id] = std::move(fn); }

void CommandTarget::OnUpdateRange(UINT first, UINT last, std::function<void(CmdUI&)> fn) {
    updateRanges_.push_back(UpdateRange{first, last, std::move(fn)});
}

void CommandTarget::RemoveHandlers(UINT id) {
    commands_.erase(id);
    updates_.erase(id);
    std::erase_if(notifies_, [id](const auto& kv) { return kv.first.first == id; });
}

bool CommandTarget::DispatchOwn(UINT id, int code, void* extra) {
    if (code == CN_COMMAND || code == CN_QUERY_HANDLER) {
        auto it = commands_.find(id);
        if (it != commands_.end()) {
            if (code == CN_COMMAND) {
                auto fn = it->second;  // the handler may replace its own entry
                fn();
            }
            return true;
        }
        // Later ranges win, as later single entries do.
        for (auto r = ranges_.rbegin(); r != ranges_.rend(); ++r) {
            if (id >= r->first && id <= r->last) {
                if (code == CN_COMMAND) {
                    auto fn = r->fn;
                    fn(id);
                }
                return true;
            }
        }
        if (code == CN_COMMAND) {
            auto n = notifies_.find({id, code});
            if (n != notifies_.end()) {
                auto fn = n->second;
                fn();
                return true;
            }
        }
        return false;
    }
    if (code == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CmdUI*>(extra);
        if (!ui) return false;
        auto it = updates_.find(id);
        if (it != updates_.end()) {
            it->second(*ui);
            ui->SetHandled();
            return true;
        }
        for (auto r = updateRanges_.rbegin(); r != updateRanges_.rend(); ++r) {
            if (id >= r->first && id <= r->last) {
                r->fn(*ui);
                ui->SetHandled();
                return true;
            }
        }
        return false;
    }
    auto n = notifies_.find({id, code});
    if (n != notifies_.end()) {
        auto fn = n->second;
        fn();
        return true;
    }
    return false;
}

bool CommandTarget::OnCmdMsg(UINT id, int code, void* extra) {
    if (onRoute_) return false;
    onRoute_ = true;
    struct Leave {
        bool& f;
        ~Leave() { f = false; }
    } leave{onRoute_};
    if (CommandTarget* first = RouteFirst(); first && first != this && first->OnCmdMsg(id, code, extra)) return true;
    // A handler may send a command of its own to this target (a command that runs
    // another first): the guard is off while the target's own handlers run.
    onRoute_ = false;
    const bool own = DispatchOwn(id, code, extra);
    onRoute_ = true;
    if (own) return true;
    if (CommandTarget* next = RouteNext(); next && next != this && next->OnCmdMsg(id, code, extra)) return true;
    return false;
}

bool CommandTarget::UpdateCommandUI(CmdUI& ui) {
    if (OnCmdMsg(ui.Id(), CN_UPDATE_COMMAND_UI, &ui)) return true;
    if (autoEnable_ && !HasCommandHandler(ui.Id())) ui.Enable(false);
    return false;
}

bool RouteCommand(CommandTarget& target, WPARAM wp, LPARAM lp) {
    const UINT id = LOWORD(wp);
    int code = HIWORD(wp);
    // Menus (0) and accelerators (1) have no control.
    if (lp == 0) code = CN_COMMAND;
    return target.OnCmdMsg(id, code, nullptr);
}

CommandTarget* CommandTargetOf(Window* w) { return dynamic_cast<CommandTarget*>(w); }

void ApplyCmdUI(Menu& menu, const CmdUI& ui) {
    MenuItem* item = menu.FindItem(ui.Id(), MF_BYCOMMAND);
    if (!item || item->IsPopup() || item->IsSeparator()) return;
    if (ui.EnableSet()) {
        item->flags &= ~(MF_GRAYED | MF_DISABLED);
        if (!ui.Enabled()) item->flags |= MF_GRAYED;
    }
    if (ui.CheckSet()) {
        item->flags &= ~(MF_CHECKED | MFT_RADIOCHECK);
        if (ui.Check()) item->flags |= MF_CHECKED;
        if (ui.Radio()) item->flags |= MFT_RADIOCHECK;
    }
    if (ui.Text()) {
        std::string t = *ui.Text();
        if (t.find('\t') == std::string::npos) {
            auto tab = item->text.find('\t');
            if (tab != std::string::npos) t += item->text.substr(tab);
        }
        item->text = t;
    }
}

}  // namespace plat
