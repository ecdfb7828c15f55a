#pragma once
// The K-line data window (dialog 452): a small captioned tool window that floats
// over the chart and shows the texts of the bar under the cursor, or of a marked
// interval, coloured against the reference price. The K-line unit owns the text
// record, creates the window without a parent, places it and destroys it; the
// window only copies the texts on UM_BARDATA_UPDATE.
#include <string>

#include "controls/small_controls.h"
#include "kline/unit/bar_data_wnd.h"
#include "platform/dialog.h"
#include "platform/gdi.h"

struct BarTextRecord;

class BarDataWnd : public plat::Dialog {
public:
    static constexpr UINT kTimeLabelId = 1352, kValueLabelId = 1353, kAmountLabelId = 1841;
    static constexpr UINT kTimeId = 1354, kValueId = 1355, kOpenId = 1356, kHighId = 1357, kLowId = 1358,
                          kCloseId = 1359, kVolumeId = 1360, kAmountId = 1361, kChangeId = 1362,
                          kAmplitudeId = 1363, kTurnoverId = 1364, kSharesId = 1365;
    static constexpr int kVolumeWord = 30, kBackgroundWord = 0, kTextWord = 9;
    static constexpr int kUpWord = 26, kDownWord = 27, kLevelWord = 28;

    BarDataWnd(plat::Window* ownerView, int unitNo, const BarTextRecord* record);

    // The grid colours of a value against a reference (both read with atof):
    // level for an empty reference or within 0.0001, else up or down.
    static COLORREF CompareColour(const char* value, const char* reference);

    // The coloured fields, for the unit's tests and the painting.
    ColorStatic& VolumeField() { return volume_; }
    ColorStatic& ChangeField() { return change_; }
    ColorStatic& LowField() { return low_; }
    ColorStatic& CloseField() { return close_; }
    ColorStatic& HighField() { return high_; }
    ColorStatic& OpenField() { return open_; }
    int Mode() const { return mode_; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    bool PreTranslateMessage(plat::Msg& msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    LRESULT OnNcHitTest(plat::Point screen) override;
    void OnSysCommand(UINT id, LPARAM lp) override;
    BOOL OnEraseBkgnd(plat::Dc& dc) override;
    plat::Brush* OnCtlColor(plat::Dc& dc, plat::Window* ctl, UINT ctlType) override;

private:
    void OnBarDataUpdate(WPARAM wp);
    bool IsColourField(const plat::Window* ctl) const;

    ColorStatic volume_, change_, low_, close_, high_, open_;
    plat::Brush background_;
    plat::Window* ownerView_;
    const BarTextRecord* record_;
    int unitNo_;
    int mode_ = 0;
};

// The factory the K-line unit calls (createDataWnd): the window made, not yet shown.
plat::Window* CreateBarDataWnd(plat::Window* ownerView, int unitNo, const BarTextRecord* record);
