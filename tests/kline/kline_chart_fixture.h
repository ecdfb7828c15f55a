#pragma once
// A K-line chart in the composite view: an offscreen owner view of 800 x 600 (a
// CComView that hosts only the charts a test makes), the unit at (0, 0, 800,
// 600), the kind's three panes (MA over pane 0, VOL, MACD), the painters'
// entry points recording, the colour scheme "红黑" (a near-black background)
// in use, and a chart class that records every message it is
// sent (the self-sent ones included).
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "kline_unit_fixture.h"
#include "platform/frame.h"
#include "units/views/com_view.h"

namespace klinetest {

class ChartHostView : public CComView {
public:
    struct Notice {
        WPARAM code;
        LPARAM unit;
    };
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void Route(int tag, int connection);
    std::map<int, UnitBase*> charts;
    std::vector<Notice> notices;
    std::vector<Notice> selectIndicator;  // 1133 posted to the view: engine number, unit
    int routed = 0;
    std::uint16_t counter = 0;

protected:
    // Only what the tests put here: no screens, bars or units of its own.
    int OnCreate(plat::CreateParams& cp) override { return plat::View::OnCreate(cp); }
    void OnSize(UINT, int, int) override {}
    void OnDestroy() override { plat::View::OnDestroy(); }
    void OnInitialUpdate() override {}
    void OnDraw(plat::Dc&) override {}
};

class RecordingChart : public FXT_UNIT {
public:
    struct Sent {
        UINT message;
        UINT wParam;
        int lParam;
    };
    using FXT_UNIT::FXT_UNIT;
    int ProcessMsg(UINT message, UINT wParam, int lParam) override {
        sent.push_back({message, wParam, lParam});
        return FXT_UNIT::ProcessMsg(message, wParam, lParam);
    }
    // The messages of these numbers received since the last clear.
    std::vector<Sent> Of(std::initializer_list<UINT> numbers) const;
    std::vector<Sent> sent;
};

class KLineChartTest : public KLineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A chart of the host view (instrument and rectangle not yet given).
    std::unique_ptr<RecordingChart> MakeChart(int style = 100, int inLayoutView = 0, int unitNo = 0);
    // Shown at (0, 0, 800, 600) with the share (or another instrument), its first
    // batch of bars loaded.
    std::unique_ptr<RecordingChart> LoadedChart(int style = 100, int index = -1);
    // The view's image (what the user sees).
    plat::Bitmap& Screen() { return host->BackingImage(); }
    // Saves the view's image as an artefact.
    void SaveScreen(const std::string& name);
    // The view pixels of a rectangle equal `expected` placed at its corner.
    static bool SameAt(const plat::Bitmap& screen, int x, int y, const plat::Bitmap& expected);

    COLORREF savedColours[kColorTableSize] = {};
    std::unique_ptr<plat::FrameWnd> hostFrame;
    std::unique_ptr<ChartHostView> host;
    int kind = 0;
};

}  // namespace klinetest
