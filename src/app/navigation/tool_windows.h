#pragma once
// The frame's modeless tool windows: one slot each, 0 while closed. Opening
// creates and shows a closed window, restores a minimised one and otherwise
// leaves it (it is not brought to the front). A window that closes sends
// UM_TOOL_WINDOW_CLOSED to the frame, which destroys it and forgets it; the
// message acts only on a window held in a slot. UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/command.h"
#include "platform/dialog.h"

enum class ToolWindow {
    Ranking,          // 综合排名
    ConditionSelect,  // 条件选股 (33030)
    CustomSelect,     // 定制选股 (33154)
    SmartSelect,      // 智能选股 (33177)
    PluginSelect,     // 插件选股 (9100)
    ComboSelect,      // 综合选股 (9002)
    BestIndicator,    // 探索最佳指标
    Count
};

// Stands for the windows of the subsystems not built yet: titled as the
// window, it keeps the commands it was handed (the ranking boards).
class ToolWindowPlaceholder : public plat::Dialog {
public:
    explicit ToolWindowPlaceholder(const std::string& title);
    std::vector<UINT> commands;

protected:
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void OnCancel() override;
};

// The window of a slot, null while closed (or gone).
plat::Window* ToolWindowOf(ToolWindow kind);
// Opens (or restores) the window; null when it could not be made.
plat::Window* OpenToolWindow(ToolWindow kind);
// UM_TOOL_WINDOW_CLOSED: true when the window was one of the slots.
bool OnToolWindowClosed(WPARAM window);
// The frame's destruction: every open tool window goes.
void DestroyToolWindows();
// A screening window other than `kind` is open (the four exclude each other).
bool OtherScreeningOpen(ToolWindow kind);
// The 综合排名 window with a board command of the menus (33103 .. 33114, 3000 .. 3200).
void RunRankingCommand(UINT command);
// The commands 33030, 33154, 33177, 9100, 9002, 3000-3200, 33103-33114 on the frame.
void InstallToolWindowCommands(plat::CommandTarget& frame);
