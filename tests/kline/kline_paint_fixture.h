#pragma once
// A K-line unit set up by hand for its painters: bars given by the test, panes
// of chosen instances whose output lines the test fills in the engine's layout,
// laid out on a 400-pixel plot, and a 400 x 200 pane bitmap to paint into. The
// unit's innerRects read (0, 0, 400, 200) as they do while the pane painter runs,
// so visibleX and ValueToY give the bitmap's pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/bar_records.h"
#include "kline/unit/fxt_unit.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "support/testutil.h"

namespace kpaint {

inline constexpr int kPaneW = 400, kPaneH = 200;
inline constexpr int kUnitW = kPaneW + 51;  // the plot and the value axis
inline constexpr int kUnitH = 600;

// A bar of the four prices (volume 1000).
BarRecord Bar(float open, float high, float low, float close);
// Twenty bars of three kinds in turn: rising (i % 3 == 0), falling, level.
std::vector<BarRecord> TwentyBars();
// Bars whose closes are `closes` (opens equal to the previous close).
std::vector<BarRecord> BarsOfCloses(const std::vector<float>& closes);

class KLinePaintTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The unit's panes become pane 0 with the main K-line only and, for each
    // name given, one more pane holding that indicator; then the bars.
    void Chart(const std::vector<BarRecord>& bars, const std::vector<std::string>& paneIndicators = {});
    // Another instance at the end of a pane: an engine formula of `type` by name,
    // or an overlaid instrument (name "OVERLAPK", bars as given, filler where empty).
    IndicatorInstance* Add(int pane, const char* name, int type = kInstIndicator);
    IndicatorInstance* AddOverlay(const std::vector<BarRecord>& bars);
    // Output `line` of instance k of a pane: values[i] for bar i; the rest stay missing.
    void SetLine(int pane, int k, int line, const std::vector<float>& values);
    // Lays the bars and panes out again (after a change of bars, lines or instances).
    void Layout();
    // Bar centres at a given spacing (the unit's slot rule for body and gap).
    void SetSpacing(double spacing);

    // A fresh pane image in the background colour.
    void NewImage(int w = kPaneW, int h = kPaneH);
    COLORREF At(int x, int y) const { return bmp.GetPixel(x, y); }
    bool Ink(int x, int y) const { return At(x, y) != bg; }
    int X(int visible) const { return unit->visibleX[visible]; }
    int Y(int pane, double v, int k = 0) const { return unit->ValueToY(pane, v, k); }
    int Half() const { return static_cast<int>(unit->bodyWidth * 0.5); }
    // Leaves the image in the artefact folder.
    void Save(const std::string& name) const;

    static float Missing();

    qtest::TempDir home;
    std::unique_ptr<FXT_UNIT> unit;
    plat::Bitmap bmp;
    std::unique_ptr<plat::Dc> dc;
    COLORREF bg = 0;
    int capacity = 0;
};

}  // namespace kpaint
