#pragma once
// The stand-in of the K-line data window (dialog 452; the real one is
// kline/dialogs/bar_data_window.h): the floating tool window that shows the
// texts of the cursor bar. This is the least form the chart needs until the
// chart dialogs give it its rows: a captioned tool window without parent, with
// the two labels the chart sets (1934 "换手率" or "结算价", 1935 "流通股"),
// that re-reads the unit's cursor record on UM_BARDATA_UPDATE and repaints.
// It is made through GetKLineEntryPoints().createDataWnd.
#include "platform/dialog.h"

struct BarTextRecord;

inline constexpr UINT kBarDataDialogId = 452;
inline constexpr UINT kBarDataTurnoverLabel = 1934;  // "换手率", or "结算价" for futures
inline constexpr UINT kBarDataSharesLabel = 1935;    // "流通股"
inline constexpr UINT UM_BARDATA_UPDATE = 5134;      // wParam 1: blank, other: read the record again

class BarDataStandIn : public plat::Dialog {
public:
    BarDataStandIn(plat::Window* ownerView, int unitNo, const BarTextRecord* record);

    plat::Window* OwnerView() const { return ownerView_; }
    int UnitNo() const { return unitNo_; }
    const BarTextRecord* Record() const { return record_; }
    // UM_BARDATA_UPDATE messages handled, and the wParam of the last one.
    int updates = 0;
    WPARAM lastUpdate = 0;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    plat::Window* ownerView_;
    int unitNo_;
    const BarTextRecord* record_;
};

// The stand-in's factory, the default of createDataWnd.
plat::Window* CreateStandInDataWnd(plat::Window* ownerView, int unitNo, const BarTextRecord* record);
