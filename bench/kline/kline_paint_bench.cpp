// Painting a full-screen K-line pane: 1000 visible bars on 1920 x 1080 as candles
// with three MA curves, and, separately, as volume sticks. Each is timed against
// a raw QPainter drawing of the same shapes into a QImage, and against a plain
// fill of the same image.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/globals.h"
#include "formula/formula_calc.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_context.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "units/base/unit_messages.h"

#include "../pair.h"

namespace {

// The same 1000 bars are painted by the unit's own painters into a plat::Bitmap and by plain
// QPainter code into a QImage, so the unit's drawing can be set against the bare shapes or against
// a fill. World builds the unit once, with candles and MA in pane 0 and VOL in pane 1, and writes
// the indicator lines itself instead of running the formulas. The raw painters take their pixels
// from the unit (visibleX, bodyWidth, ValueToY), so they depend on LayoutBars and CalcPaneRange
// having run in World.
constexpr int kBars = 1000, kW = 1920, kH = 1080;
constexpr int kMaPeriods[3] = {5, 10, 20};

// A COLORREF keeps red in its low byte, the reverse of Qt's QRgb, so the channels are taken apart:
// 0x00FFFF becomes red 255, green 255, blue 0.
QColor Q(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

struct World {
    World() {
        plat::EventLoop::Get();
        char tmpl[] = "/tmp/qova-kline-paint-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the template has to be a writable array
        // and not a string literal.
        if (!mkdtemp(tmpl)) std::abort();
        dir = tmpl;
        g_HomePath = g_AppPath = dir + "/";
        if (FormulaEngineInit(std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/") != 1) std::abort();
        ResetKLineContext();
        COLORREF words[kSchemeWords] = {};
        GetDefaultColorSet(1, words);
        CopySchemeToActiveTable(words);
        g_DrawHelper.OnSchemeChanged();

        UnitCreateInfo info;
        info.unitType = 1;
        info.unitStyle = 100;
        unit = std::make_unique<FXT_UNIT>(&info);
        unit->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(kW + 51, 2 * kH));
        for (IndicatorInstance* inst : unit->Instances()) {
            if (inst == unit->mainKLine) continue;
            inst->refCount = 1;
            unit->ReleaseIndicatorInstance(inst);
        }
        for (ChartPane& p : unit->panes) {
            std::fill(std::begin(p.instances), std::end(p.instances), nullptr);
            p.instanceCount = 0;
        }
        ChartPane& main = unit->panes[0];
        // The order matters: RawCandles and PaintCandles look for MA at index 1 of pane 0, and
        // RawVolume looks for VOL at index 0 of pane 1.
        main.instances[main.instanceCount++] = unit->mainKLine;
        main.instances[main.instanceCount++] = unit->CreateIndicator(kInstIndicator, "MA", kNoInstrument);
        ChartPane& vol = unit->panes[1];
        vol.instances[vol.instanceCount++] = unit->CreateIndicator(kInstIndicator, "VOL", kNoInstrument);
        if (!main.instances[1] || !vol.instances[0]) std::abort();
        unit->paneCount = 2;

        // Done before the references to the bars and lines are taken below, because resizing can
        // move the buffers.
        unit->ResizeBarBuffers(kBars + 600);
        std::vector<BarRecord>& bars = unit->mainKLine->bars;
        for (int i = 0; i < kBars; ++i) {
            BarRecord& b = bars[static_cast<std::size_t>(i)];
            const float base = 10.0f + 2.0f * static_cast<float>((i * 37) % 100) / 100.0f;
            b.open = base;
            b.close = base + (i % 3 == 0 ? 0.3f : i % 3 == 1 ? -0.3f : 0.0f);
            b.high = std::max(b.open, b.close) + 0.2f;
            b.low = std::min(b.open, b.close) - 0.2f;
            b.volume = 10000u + static_cast<std::uint32_t>((i * 53) % 9000);
        }
        unit->barCount = kBars;
        unit->hasData = 1;
        unit->lastVisible = kBars - 1;
        unit->slotCount = kBars + 3;
        float* const* ma = main.instances[1]->lines;
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < kBars; ++i) {
                const int n = kMaPeriods[k];
                // A period of n needs n bars: for 20, bars 0 to 18 are passed over and their slots
                // stay as the buffers were set up. For n = 5 the first average is at bar 4, over
                // bars 0 to 4.
                if (i + 1 < n) continue;
                double sum = 0;
                for (int j = i + 1 - n; j <= i; ++j) sum += bars[static_cast<std::size_t>(j)].close;
                ma[k][i] = static_cast<float>(sum / n);
            }
        for (int i = 0; i < kBars; ++i) vol.instances[0]->lines[0][i] = static_cast<float>(bars[static_cast<std::size_t>(i)].volume);
        unit->LayoutPanes();
        unit->LayoutBars(TRUE, FALSE);
        for (int p = 0; p < 2; ++p) {
            unit->panes[p].innerRect = plat::Rect{0, 0, kW, kH};
            unit->CalcPaneRange(p);
        }
    }
    ~World() {
        unit.reset();
        FormulaEngineExit();
        std::filesystem::remove_all(dir);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    std::string dir;
    std::unique_ptr<FXT_UNIT> unit;
};

World& TheWorld() {
    static World w;
    return w;
}

// The candles and MA curves with QPainter: one line per shadow, a rectangle per
// body, one polyline per curve, at the pixels the unit computed.
void RawCandles(QImage& img, FXT_UNIT& u) {
    QPainter p(&img);
    p.fillRect(0, 0, kW, kH, Q(SchemeColor(0)));
    const BarRecord* bars = u.MainBars();
    // Truncated, so the width 2 * h + 1 is odd and centred on x: a bodyWidth of 5 gives h = 2 and
    // 5 pixels, and anything under 2 gives h = 0 and a body of one pixel.
    const int h = static_cast<int>(u.bodyWidth * 0.5);
    for (int i = 0; i < u.visibleCount; ++i) {
        const BarRecord& b = bars[u.firstVisible + i];
        const int x = u.visibleX[i];
        const COLORREF c = SchemeColor(b.close > b.open ? 3 : b.close < b.open ? 4 : 5);
        p.setPen(Q(c));
        p.drawLine(x, u.ValueToY(0, b.high, 0), x, u.ValueToY(0, b.low, 0));
        const int yO = u.ValueToY(0, b.open, 0), yC = u.ValueToY(0, b.close, 0);
        // The + 1 keeps a body one pixel high where open and close fall on the same row.
        p.fillRect(x - h, std::min(yO, yC), 2 * h + 1, std::abs(yO - yC) + 1, Q(c));
    }
    const IndicatorInstance* ma = u.panes[0].instances[1];
    for (int k = 0; k < 3; ++k) {
        QPolygon poly;
        for (int i = 0; i < u.visibleCount; ++i) {
            const float v = ma->lines[k][u.firstVisible + i];
            // Missing values are left out, so the polyline joins the points on either side instead
            // of showing a gap.
            if (!calc::IsMissingFloat(v)) poly << QPoint(u.visibleX[i], u.ValueToY(0, v, 1));
        }
        p.setPen(Q(SchemeColor(12 + k)));
        p.drawPolyline(poly);
    }
}

void RawVolume(QImage& img, FXT_UNIT& u) {
    QPainter p(&img);
    p.fillRect(0, 0, kW, kH, Q(SchemeColor(0)));
    const BarRecord* bars = u.MainBars();
    const int h = static_cast<int>(u.bodyWidth * 0.5), y0 = u.ValueToY(1, 0, 0);
    const float* v = u.panes[1].instances[0]->lines[0];
    for (int i = 0; i < u.visibleCount; ++i) {
        const BarRecord& b = bars[u.firstVisible + i];
        const int x = u.visibleX[i], y = u.ValueToY(1, v[u.firstVisible + i], 0);
        // Here an unchanged bar counts as rising, unlike in RawCandles, where it has colour 5.
        // Rising sticks are outlines, falling ones are filled.
        p.setPen(Q(SchemeColor(b.close >= b.open ? 3 : 4)));
        p.setBrush(b.close >= b.open ? Qt::NoBrush : QBrush(Q(SchemeColor(4))));
        // With an outline pen drawRect covers one pixel more than the size given, so 2 * h here
        // spans the same columns as 2 * h + 1 does in fillRect.
        p.drawRect(x - h, std::min(y, y0), 2 * h, std::abs(y0 - y));
    }
}

void PaintCandles(plat::Dc& dc, FXT_UNIT& u) {
    dc.FillSolidRect(plat::Rect{0, 0, kW, kH}, SchemeColor(0));
    u.DrawKLines(&dc, 0, 0, 0, -1, 26, 18);
    for (int k = 0; k < 3; ++k) u.DrawOutputCurve(&dc, 0, 1, k, SchemeColor(12 + k), 1, FALSE);
}

void PaintVolume(plat::Dc& dc, FXT_UNIT& u) {
    dc.FillSolidRect(plat::Rect{0, 0, kW, kH}, SchemeColor(0));
    u.DrawVolumeSticks(&dc, 1, 0, 0);
}

void Bench(benchmark::State& state, bool candles, bool rawBaseline) {
    World& w = TheWorld();
    plat::Bitmap bmp(kW, kH);
    plat::Dc dc(bmp);
    QImage raw(kW, kH, QImage::Format_RGB32);
    auto op = [&] {
        candles ? PaintCandles(dc, *w.unit) : PaintVolume(dc, *w.unit);
        benchmark::DoNotOptimize(bmp.GetPixel(5, 5));
    };
    auto baseline = [&] {
        // The raw painters do their own background fill, so both sides of that comparison start
        // from a cleared image.
        if (rawBaseline)
            candles ? RawCandles(raw, *w.unit) : RawVolume(raw, *w.unit);
        else
            dc.FillSolidRect(plat::Rect{0, 0, kW, kH}, SchemeColor(0));
        // Both images are touched after either baseline. constBits hands out the pointer without
        // detaching the image, so no pixels are copied.
        benchmark::DoNotOptimize(raw.constBits());
        benchmark::DoNotOptimize(bmp.GetPixel(5, 5));
    };
    benchpair::Run(state, op, baseline);
    state.SetItemsProcessed(state.iterations() * kBars);
}

void BM_CandlesAndThreeCurvesVsQPainter(benchmark::State& s) { Bench(s, true, true); }
void BM_CandlesAndThreeCurvesVsFill(benchmark::State& s) { Bench(s, true, false); }
void BM_VolumeSticksVsQPainter(benchmark::State& s) { Bench(s, false, true); }
void BM_VolumeSticksVsFill(benchmark::State& s) { Bench(s, false, false); }
QOVA_PAIR(BM_CandlesAndThreeCurvesVsQPainter)->Unit(benchmark::kMillisecond);
QOVA_PAIR(BM_CandlesAndThreeCurvesVsFill)->Unit(benchmark::kMillisecond);
QOVA_PAIR(BM_VolumeSticksVsQPainter)->Unit(benchmark::kMillisecond);
QOVA_PAIR(BM_VolumeSticksVsFill)->Unit(benchmark::kMillisecond);

}  // namespace
