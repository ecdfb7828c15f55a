// Commands, menus and mouse input of the intraday chart (indicator commands,
// overlays, range statistics, menus, clicks and drags), filled by the command
// code; until then these messages reach the unit base, which answers 0.
#include "intraday/zst_unit.h"

int ZST_UNIT::OnCommand(UINT message, UINT wParam, int lParam) {
    return UnitBase::ProcessMsg(message, wParam, lParam);
}

int ZST_UNIT::OnMouse(UINT message, UINT wParam, int lParam) {
    return UnitBase::ProcessMsg(message, wParam, lParam);
}
