/*
 * Builds a small captioned tool window from a template made in memory, counts the update messages
 * it receives and asks for a repaint on each one.
 */
#include "kline/unit/bar_data_wnd.h"

#include "platform/messages.h"

namespace {

plat::DialogTemplate DataWndTemplate() {
    plat::DialogTemplate t;
    t.caption = "";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.exStyle = WS_EX_TOOLWINDOW;
    t.dialogUnits = true;
    t.size = plat::Size{96, 121};
    t.pos = plat::Point{0, 0};
    t.AddStatic(kBarDataTurnoverLabel, "换手率", plat::Rect{4, 100, 40, 110});
    t.AddStatic(kBarDataSharesLabel, "流通股", plat::Rect{4, 110, 40, 120});
    return t;
}

}  // namespace

BarDataStandIn::BarDataStandIn(plat::Window* ownerView, int unitNo, const BarTextRecord* record)
    : plat::Dialog(DataWndTemplate(), nullptr), ownerView_(ownerView), unitNo_(unitNo), record_(record) {}

LRESULT BarDataStandIn::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == UM_BARDATA_UPDATE) {
        ++updates;
        // The wParam is only stored; the record pointer is not read while the message is handled.
        lastUpdate = wp;
        Invalidate(TRUE);
        return 0;
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}

plat::Window* CreateStandInDataWnd(plat::Window* ownerView, int unitNo, const BarTextRecord* record) {
    auto* wnd = new BarDataStandIn(ownerView, unitNo, record);
    if (!wnd->CreateModeless(nullptr)) {
        // A window that could not be created is deleted here, so the caller receives either a
        // created window or null and has nothing to free after a failure.
        delete wnd;
        return nullptr;
    }
    return wnd;
}
