/*
 * Builds a K-line unit, its formula engine and a bitmap, so that tests can call single painters
 * and read the pixels back. SetUp starts the engine before it creates the unit, because Add later
 * finds indicators there by name. Chart sets the panes and copies the bars in, SetLine overwrites
 * output lines, and Layout turns both into positions and value ranges, so it has to run again
 * after a SetLine whose values should count in the range.
 */
#include "kline_paint_fixture.h"

#include <algorithm>
#include <cstring>

#include "controls/controls_fixture.h"
#include "controls/ui_options.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "kline/unit/kline_context.h"
#include "libs/calc/calc_records.h"
#include "platform/eventloop.h"
#include "units/base/unit_messages.h"

namespace kpaint {

BarRecord Bar(float open, float high, float low, float close) {
    BarRecord b{};
    b.date = 20260101;
    b.open = open;
    b.high = high;
    b.low = low;
    b.close = close;
    b.amount = 1e6f;
    b.volume = 1000;
    return b;
}

// The base price climbs 0.1 a bar. Bar 4 has 4 % 3 == 1 and base 10.4, so it opens at 10.9 and
// closes at 10.4, within 10.1 to 11.2.
std::vector<BarRecord> TwentyBars() {
    std::vector<BarRecord> bars;
    for (int i = 0; i < 20; ++i) {
        const float base = 10.0f + 0.1f * static_cast<float>(i);
        switch (i % 3) {
            case 0: bars.push_back(Bar(base, base + 0.8f, base - 0.3f, base + 0.5f)); break;
            case 1: bars.push_back(Bar(base + 0.5f, base + 0.8f, base - 0.3f, base)); break;
            default: bars.push_back(Bar(base + 0.2f, base + 0.6f, base - 0.2f, base + 0.2f)); break;
        }
        bars.back().date = 20260101 + static_cast<std::uint32_t>(i);
    }
    return bars;
}

std::vector<BarRecord> BarsOfCloses(const std::vector<float>& closes) {
    std::vector<BarRecord> bars;
    float open = closes.empty() ? 0 : closes.front();
    for (float c : closes) {
        bars.push_back(Bar(open, std::max(open, c) + 0.1f, std::min(open, c) - 0.1f, c));
        open = c;
    }
    return bars;
}

float KLinePaintTest::Missing() { return calc::MissingFloat(); }

void KLinePaintTest::SetUp() {
    plat::EventLoop::Get();
    ResetUserOptions();
    ResetUiOptions();
    ResetKLineContext();
    ctltest::UseColorSet(1);
    // Read after the colour set is chosen: NewImage fills with it and Ink compares against it.
    bg = SchemeColor(0);
    g_AppPath = g_HomePath = home.str();
    FormulaEngineInit(std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/");
    ASSERT_NE(g_pFormulaCalcData, nullptr);
    UnitCreateInfo info;
    info.unitType = 1;
    info.unitStyle = 100;
    unit = std::make_unique<FXT_UNIT>(&info);
    unit->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(kUnitW, kUnitH));
    NewImage();
}

void KLinePaintTest::TearDown() {
    // The DC and the unit go first, while the bitmap and the formula engine they work with still
    // exist.
    dc.reset();
    unit.reset();
    FormulaEngineExit();
    ResetKLineContext();
    ResetUserOptions();
    ResetUiOptions();
}

void KLinePaintTest::Chart(const std::vector<BarRecord>& bars, const std::vector<std::string>& paneIndicators) {
    // Only the main K-line stays.
    for (IndicatorInstance* inst : unit->Instances()) {
        if (inst == unit->mainKLine) continue;
        inst->refCount = 1;
        unit->ReleaseIndicatorInstance(inst);
    }
    // The released instances would otherwise leave dangling pointers in the panes.
    for (ChartPane& p : unit->panes) {
        std::fill(std::begin(p.instances), std::end(p.instances), nullptr);
        p.instanceCount = 0;
    }
    unit->panes[0].instances[0] = unit->mainKLine;
    unit->panes[0].instanceCount = 1;
    unit->paneCount = static_cast<std::int16_t>(1 + paneIndicators.size());
    // Keeps Add from allocating lines for a capacity left by an earlier Chart; ResizeBarBuffers
    // below sizes the buffers.
    capacity = 0;
    for (std::size_t k = 0; k < paneIndicators.size(); ++k) Add(static_cast<int>(k) + 1, paneIndicators[k].c_str());

    const int n = static_cast<int>(bars.size());
    capacity = n + 600;
    // Has to precede the copy, which writes into the main K-line's bars without growing them.
    unit->ResizeBarBuffers(capacity);
    unit->barAux.assign(static_cast<std::size_t>(capacity), {});
    std::copy(bars.begin(), bars.end(), unit->mainKLine->bars.begin());
    unit->barCount = static_cast<std::int16_t>(n);
    unit->hasData = 1;
    unit->lastVisible = std::max(n - 1, 0);
    // Three slots stay empty right of the newest bar: 20 bars take 23 slots.
    unit->slotCount = n + 3;
    Layout();
}

IndicatorInstance* KLinePaintTest::Add(int pane, const char* name, int type) {
    IndicatorInstance* inst = unit->CreateIndicator(static_cast<std::uint8_t>(type), name, kNoInstrument);
    EXPECT_NE(inst, nullptr) << name;
    if (!inst) return nullptr;
    EXPECT_TRUE(std::strcmp(inst->name, name) == 0) << "the engine has no " << name;
    ChartPane& p = unit->panes[pane];
    p.instances[p.instanceCount++] = inst;
    if (capacity > 0) unit->AllocIndicatorLines(inst, capacity);
    return inst;
}

IndicatorInstance* KLinePaintTest::AddOverlay(const std::vector<BarRecord>& bars) {
    IndicatorInstance* inst = unit->NewIndicatorInstance(kInstKLine, 0xFFFFFFFFu, kNoInstrument);
    if (!inst) return nullptr;
    CopyIndicatorName(inst->name, "OVERLAPK");
    ++unit->overlayCount;
    ChartPane& p = unit->panes[0];
    p.instances[p.instanceCount++] = inst;
    unit->AllocIndicatorLines(inst, capacity);
    for (std::size_t i = 0; i < inst->bars.size(); ++i) inst->bars[i] = i < bars.size() ? bars[i] : g_EmptyBar;
    Layout();
    return inst;
}

// Values beyond barCount are ignored. A failed ASSERT leaves only this function, so the calling
// test goes on.
void KLinePaintTest::SetLine(int pane, int k, int line, const std::vector<float>& values) {
    IndicatorInstance* inst = unit->panes[pane].instances[k];
    ASSERT_NE(inst, nullptr);
    ASSERT_LT(line, inst->lineCount);
    float* l = inst->lines[line];
    ASSERT_NE(l, nullptr);
    for (int i = 0; i < unit->barCount; ++i)
        l[i] = i < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(i)] : Missing();
    inst->calcBarCount = static_cast<std::uint16_t>(unit->barCount);
}

// innerRect is replaced after LayoutPanes and before CalcPaneRange, so that the range is worked
// out with the bitmap-sized rectangle. outerRect keeps its place in the unit.
void KLinePaintTest::Layout() {
    unit->LayoutPanes();
    unit->LayoutBars(TRUE, FALSE);
    // What the pane painter does around its painters.
    for (int p = 0; p < unit->paneCount; ++p) {
        unit->panes[p].innerRect = plat::Rect{0, 0, kPaneW, kPaneH};
        unit->CalcPaneRange(p);
    }
}

// Spacing 8 gives gap 2 and body 6, and the third bar after the first visible one is centred at 24
// + 3 = 27. Spacing 4 gives 2 and 2, as the gap is at least 2 there; below 3 the body takes up to
// one pixel first.
void KLinePaintTest::SetSpacing(double s) {
    if (s < 3.0) {
        unit->bodyWidth = std::min(s, 1.0);
        unit->gapWidth = std::max(s - unit->bodyWidth, 0.0);
    } else {
        unit->gapWidth = std::max(s * 0.25, 2.0);
        unit->bodyWidth = s - unit->gapWidth;
    }
    for (int i = 0; i < unit->barCount; ++i)
        unit->barX[static_cast<std::size_t>(i)] =
            static_cast<int>((i - unit->firstVisible) * s + unit->bodyWidth * 0.5);
}

// The old DC goes before Create replaces the bitmap it draws into. Pens and brushes selected into
// it do not carry over.
void KLinePaintTest::NewImage(int w, int h) {
    dc.reset();
    bmp.Create(w, h);
    bmp.Fill(bg);
    dc = std::make_unique<plat::Dc>(bmp);
}

void KLinePaintTest::Save(const std::string& name) const {
    EXPECT_TRUE(bmp.SavePng((qtest::ArtifactDir() / name).string()));
}

}  // namespace kpaint
