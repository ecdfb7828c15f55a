// The chart's commands as the dispatcher hands them on (keys and mouse:
// kline_keys.cpp, kline_mouse.cpp). Until the indicator, template, chart-tool and information-
// mine code is built on these entry points, each answers as the unit base does
// and changes nothing.
#include "kline/unit/fxt_unit.h"
#include "platform/messages.h"

int FXT_UNIT::OnIndicatorCommand(UINT message, UINT wParam, int lParam) {
    return UnitBase::ProcessMsg(message, wParam, lParam);
}

int FXT_UNIT::OnTemplateCommand(UINT message, UINT wParam, int lParam) {
    return UnitBase::ProcessMsg(message, wParam, lParam);
}

int FXT_UNIT::OnChartToolCommand(UINT message, UINT wParam, int lParam) {
    return UnitBase::ProcessMsg(message, wParam, lParam);
}

void FXT_UNIT::OnMineTitles(UINT, int) {}

void FXT_UNIT::ShowMinesInPanes(int, int, UINT) {}

void FXT_UNIT::RefreshFromEngine() {}
