// The user's orders on the intraday chart and grid orders, over the trading
// module's function table. Empty until the trading module is present: no marks are loaded, no grid-order line is drawn, no order is placed
// and the trading commands reach the unit base.
#include "intraday/zst_unit.h"
#include "platform/messages.h"

void ZST_UNIT::LoadTradeMarks() {}

bool ZST_UNIT::DrawGridPriceLine(plat::Dc*, int*) { return false; }

void ZST_UNIT::DrawGridPriceLabel(plat::Dc*, float) {}

// Without a trading module the left axis has no trading buttons and no pre-set orders.
void ZST_UNIT::DrawAxisTradeItems(plat::Dc*, int, int) {
    layout.hot.tradeButtons[0] = plat::Rect{};
    layout.hot.tradeButtons[1] = plat::Rect{};
}

void ZST_UNIT::PlaceGridOrder() {}

int ZST_UNIT::OnTradeCommand(UINT command) { return UnitBase::ProcessMsg(WM_COMMAND, command, 0); }

void ZST_UNIT::DrawTradeMarks(plat::Dc*) {}

int ZST_UNIT::DrawTradeTitle(plat::Dc*, int x) { return x; }
