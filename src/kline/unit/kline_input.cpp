// Keys, mouse input and the chart's commands as the dispatcher hands them on.
// Until the keyboard, mouse and information-mine code is built on these entry
// points, each answers as the unit base does and changes nothing.
#include "kline/unit/fxt_unit.h"
#include "platform/messages.h"

int FXT_UNIT::OnKeyDown(UINT key, int lParam) { return UnitBase::ProcessMsg(WM_KEYDOWN, key, lParam); }

int FXT_UNIT::OnChar(UINT ch, int lParam) { return UnitBase::ProcessMsg(WM_CHAR, ch, lParam); }

void FXT_UNIT::OnMouseMove(plat::Dc*, plat::Point) {}

void FXT_UNIT::OnLButtonDown(plat::Dc*, plat::Point) {}

void FXT_UNIT::OnLButtonUp(plat::Dc*, plat::Point) {}

void FXT_UNIT::OnLButtonDblClk(plat::Dc*, plat::Point) {}

void FXT_UNIT::OnRButtonDown(plat::Dc*, plat::Point) {}

void FXT_UNIT::OnRButtonUp(plat::Dc*, plat::Point) {}

void FXT_UNIT::OnMineTitles(UINT, int) {}

void FXT_UNIT::ShowMinesInPanes(int, int, UINT) {}

