// The information-mine entry points the dispatcher hands on (keys and mouse:
// kline_keys.cpp, kline_mouse.cpp; commands: kline_commands.cpp,
// kline_templates.cpp, kline_tools.cpp). Until the mine code is built on them,
// each answers as the unit base does and changes nothing.
#include "kline/unit/fxt_unit.h"
#include "platform/messages.h"

void FXT_UNIT::OnMineTitles(UINT, int) {}

void FXT_UNIT::ShowMinesInPanes(int, int, UINT) {}

