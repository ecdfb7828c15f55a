#include "app/navigation/tool_windows.h"

#include <array>

#include "app/navigation/view_switch.h"
#include "core/frame_messages.h"
#include "platform/command.h"

namespace {

constexpr int kSlots = static_cast<int>(ToolWindow::Count);
std::array<plat::Window*, kSlots> g_Slots{};
std::array<HWND, kSlots> g_SlotHandles{};

const char* const kTitles[kSlots] = {"综合排名", "条件选股", "定制选股", "智能选股", "插件选股", "综合选股", "探索最佳指标"};

plat::DialogTemplate PlaceholderTemplate(const std::string& title) {
    plat::DialogTemplate t;
    t.caption = title;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;
    t.size = plat::Size{320, 200};
    t.AddStatic(0xFFFF, title, plat::Rect{10, 10, 310, 30});
    return t;
}

int SlotOf(plat::Window* w) {
    for (int i = 0; i < kSlots; ++i)
        if (w != nullptr && g_Slots[static_cast<std::size_t>(i)] == w) return i;
    return -1;
}

void Forget(int i) {
    g_Slots[static_cast<std::size_t>(i)] = nullptr;
    g_SlotHandles[static_cast<std::size_t>(i)] = nullptr;
}

}  // namespace

ToolWindowPlaceholder::ToolWindowPlaceholder(const std::string& title)
    : plat::Dialog(PlaceholderTemplate(title), NavFrame()) {}

BOOL ToolWindowPlaceholder::OnCommand(WPARAM wp, LPARAM lp) {
    const UINT id = static_cast<UINT>(wp & 0xFFFF);
    if (id != IDOK && id != IDCANCEL) {
        commands.push_back(id);
        return TRUE;
    }
    return plat::Dialog::OnCommand(wp, lp);
}

void ToolWindowPlaceholder::OnCancel() {
    // A modeless window does not end itself: the frame destroys it, after this
    // handler has returned (posted: the object is deleted there).
    ShowWindow(SW_HIDE);
    if (plat::Window* f = NavFrame()) f->PostMessage(UM_TOOL_WINDOW_CLOSED, reinterpret_cast<WPARAM>(this), 0);
}

plat::Window* ToolWindowOf(ToolWindow kind) {
    const int i = static_cast<int>(kind);
    if (i < 0 || i >= kSlots) return nullptr;
    plat::Window* w = g_Slots[static_cast<std::size_t>(i)];
    if (w != nullptr && plat::Window::FromHandle(g_SlotHandles[static_cast<std::size_t>(i)]) != w) {
        Forget(i);  // gone without telling the frame
        return nullptr;
    }
    return w;
}

plat::Window* OpenToolWindow(ToolWindow kind) {
    const int i = static_cast<int>(kind);
    if (i < 0 || i >= kSlots) return nullptr;
    if (plat::Window* w = ToolWindowOf(kind)) {
        if (w->IsIconic()) w->ShowWindow(SW_RESTORE);
        return w;
    }
    auto* dlg = new ToolWindowPlaceholder(kTitles[i]);
    if (!dlg->CreateModeless(NavFrame())) {
        delete dlg;
        return nullptr;
    }
    dlg->ShowWindow(SW_SHOW);
    g_Slots[static_cast<std::size_t>(i)] = dlg;
    g_SlotHandles[static_cast<std::size_t>(i)] = dlg->GetSafeHwnd();
    return dlg;
}

bool OnToolWindowClosed(WPARAM window) {
    auto* w = reinterpret_cast<plat::Window*>(window);
    const int i = SlotOf(w);
    if (i < 0) return false;
    // Only a window still alive under its handle is touched.
    const bool alive = plat::Window::FromHandle(g_SlotHandles[static_cast<std::size_t>(i)]) == w;
    Forget(i);
    if (alive && w->IsWindow()) w->DestroyWindow();
    delete w;
    return true;
}

void DestroyToolWindows() {
    for (int i = 0; i < kSlots; ++i)
        if (plat::Window* w = g_Slots[static_cast<std::size_t>(i)]) OnToolWindowClosed(reinterpret_cast<WPARAM>(w));
}

bool OtherScreeningOpen(ToolWindow kind) {
    for (ToolWindow k : {ToolWindow::ConditionSelect, ToolWindow::CustomSelect, ToolWindow::SmartSelect,
                         ToolWindow::ComboSelect})
        if (k != kind && ToolWindowOf(k) != nullptr) return true;
    return false;
}

void RunRankingCommand(UINT command) {
    UINT board = command;
    if (command >= 33103 && command <= 33111) board = 3000 + (command - 33102);
    else if (command >= 33112 && command <= 33114) board = 3012 + (command - 33112);
    if (board < 3000 || board > 3200) return;
    // The window gets its board every time, also when it was open already.
    if (plat::Window* w = OpenToolWindow(ToolWindow::Ranking)) w->SendMessage(WM_COMMAND, board, 0);
}

void InstallToolWindowCommands(plat::CommandTarget& frame) {
    const struct {
        UINT id;
        ToolWindow kind;
        bool excludes;
    } screens[] = {{33030, ToolWindow::ConditionSelect, true}, {33154, ToolWindow::CustomSelect, true},
                   {33177, ToolWindow::SmartSelect, true},     {9100, ToolWindow::PluginSelect, false},
                   {9002, ToolWindow::ComboSelect, true},      {33034, ToolWindow::BestIndicator, false}};
    for (const auto& s : screens) {
        const ToolWindow kind = s.kind;
        frame.OnCommandId(s.id, [kind] {
            if (!OtherScreeningOpen(kind) || kind == ToolWindow::PluginSelect || kind == ToolWindow::BestIndicator)
                OpenToolWindow(kind);
        });
        if (s.excludes) frame.OnUpdate(s.id, [kind](plat::CmdUI& ui) { ui.Enable(!OtherScreeningOpen(kind)); });
    }
    frame.OnCommandRange(3000, 3200, [](UINT id) { RunRankingCommand(id); });
    frame.OnCommandRange(33103, 33114, [](UINT id) { RunRankingCommand(id); });
}
