/*
 * Estimates at which prices the shares held at the cursor's bar were bought, and derives the
 * profit ratio, cost bands and period shares from that. Chart messages copy g_KLineLink into the
 * unit. New data then runs LoadShareCapital, ComputeScale and Compute in that order, because
 * folding needs both the capital and the price-to-cell scale. Compute folds the bars into
 * priceGrid, builds the period grids, resamples them to pixel rows and takes the statistics that
 * Paint shows. A cursor move keeps the capital, the scale and the fold snapshots, which hold only
 * while bars, scale, decay and spread stay the same.
 */
#include "kline/cost/cb_unit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/market_share_totals.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "kline/cost/cost_setting_dlg.h"
#include "kline/unit/kline_context.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"

namespace {

std::unique_ptr<double[]> NewGrid() { return std::make_unique<double[]>(kCostCells); }

void ZeroGrid(double* g) { std::fill(g, g + kCostCells, 0.0); }

// Two different records count as the same instrument when market and code agree, ignoring case.
// The comparison stops at the field's size, so a code that fills the field needs no terminator.
// One null against a record is a difference.
bool SameInstrument(const InstrumentRecord* a, const InstrumentRecord* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return a->market == b->market && strncasecmp(a->code, b->code, sizeof(a->code)) == 0;
}

double Volume(const BarRecord& b) { return static_cast<double>(b.volume); }

}  // namespace

// The grids are allocated once, zeroed, and reused by each computation. The settings must be in
// place before AssignPeriods, which builds the slots and the sorted pointer lists from them.
CB_UNIT::CB_UNIT(const UnitCreateInfo* info) : UnitBase(info) {
    capital.assign(kCostCapitalStart, 0.0f);
    for (auto& g : snapshotGrids) g = NewGrid();
    priceGrid = NewGrid();
    pixelGrid = NewGrid();
    for (CostPeriodSlot* slots : {nearSlots, farSlots})
        for (int k = 0; k < kCostPeriods; ++k) {
            slots[k].priceGrid = NewGrid();
            slots[k].pixelGrid = NewGrid();
        }
    if (g_CBSwitch < 0 || g_CBSwitch > 2) g_CBSwitch = 1;
    displayMode = static_cast<std::int16_t>(g_CBSwitch);
    if (!ReadCbSet(&settings)) settings = UnitDefaultCbSet();
    AssignPeriods();
}

CB_UNIT::~CB_UNIT() {
    // The display mode passes to the next unit through this global, which the constructor reads.
    g_CBSwitch = displayMode;
    // The dialog's OK writes the settings. A unit writes only when there is no file
    // yet, so that it never puts back settings another unit's dialog replaced.
    if (!CbSetFileExists()) WriteCbSet(settings);
}

// ---- Settings -------------------------------------------------------------------------

void CB_UNIT::AssignPeriods() {
    const int nearCount = CbSetCount(settings.nearCount), farCount = CbSetCount(settings.farCount);
    for (int k = 0; k < kCostPeriods; ++k) {
        // Entries beyond the count and negative ones become 0, which marks an unused slot
        // everywhere else.
        nearSlots[k].days = k < nearCount ? std::max<int>(settings.nearDays[k], 0) : 0;
        farSlots[k].days = k < farCount ? std::max<int>(settings.farDays[k], 0) : 0;
        // Only the pointers are sorted; the slots and their grids stay in settings order. The
        // default periods 10, 5, 20, 30, 60, 100 give a near order of 100, 60, 30, 20, 10, 5.
        nearOrder[k] = &nearSlots[k];
        farOrder[k] = &farSlots[k];
    }
    // Near: the longest first; far: the shortest first; empty slots last in both.
    std::stable_sort(nearOrder, nearOrder + kCostPeriods, [](const CostPeriodSlot* a, const CostPeriodSlot* b) {
        if ((a->days == 0) != (b->days == 0)) return b->days == 0;
        return a->days > b->days;
    });
    std::stable_sort(farOrder, farOrder + kCostPeriods, [](const CostPeriodSlot* a, const CostPeriodSlot* b) {
        // Without this test the unused slots, having 0 days, would sort to the front of the
        // ascending list.
        if ((a->days == 0) != (b->days == 0)) return b->days == 0;
        return a->days < b->days;
    });
}

// The comparison has to come before the copy. A change of periods alone keeps the snapshots, since
// they hold the whole distribution only. The caller runs Compute afterwards to bring the grids up
// to date.
void CB_UNIT::ApplySettings(const CbSetRecord& rec) {
    // Snapshots were folded with the old decay and spread.
    if (rec.decay != settings.decay || rec.spread != settings.spread) ClearSnapshots();
    settings = rec;
    settings.farCount = static_cast<std::int16_t>(CbSetCount(settings.farCount));
    settings.nearCount = static_cast<std::int16_t>(CbSetCount(settings.nearCount));
    AssignPeriods();
}

void CB_UNIT::ClearSnapshots() {
    for (int k = 0; k < kCostSnapshots; ++k) {
        // Bar 0 means an empty snapshot, and this mark is what makes Fold pass the slot over.
        snapshotBars[k] = 0;
        ZeroGrid(snapshotGrids[k].get());
    }
}

void CB_UNIT::ClearPeriodGrids() {
    for (CostPeriodSlot* slots : {nearSlots, farSlots})
        for (int k = 0; k < kCostPeriods; ++k) {
            ZeroGrid(slots[k].priceGrid.get());
            ZeroGrid(slots[k].pixelGrid.get());
            slots[k].ratio = 0;
        }
}

// ---- Share capital ----------------------------------------------------------------------

void CB_UNIT::LoadShareCapital() {
    // The array only grows; entries beyond barCount are left at zero.
    if (static_cast<int>(capital.size()) < barCount) capital.resize(static_cast<std::size_t>(barCount));
    std::fill(capital.begin(), capital.end(), 0.0f);
    const InstrumentRecord* r = linkInstrument ? linkInstrument : stockRecord;
    if (!r || !bars || barCount < 1) return;
    if (r->market < 2 && IsIndexStock(r)) {
        // An index trades the whole exchange: its float is the exchange's total.
        float totals[7];
        MarketShareTotals(r->market, totals);
        std::fill(capital.begin(), capital.begin() + barCount, totals[1]);
        return;
    }
    const float floatShares = r->floatShares;  // a packed field: copied, not bound
    // Each bar first gets the record's present float, which stands when there is no data manager
    // to supply figures by date.
    std::fill(capital.begin(), capital.begin() + barCount, floatShares);
    if (g_pStockDataManager) g_pStockDataManager->GetSharesForBars(r, bars, capital.data(), barCount, floatShares);
}

// ---- The computation -----------------------------------------------------------------

double CB_UNIT::Turnover(int i) const {
    // A missing bar or missing capital counts as 1% turnover, so older chips still thin out
    // slowly.
    if (i < 0 || i >= barCount || static_cast<std::size_t>(i) >= capital.size() || !bars) return 0.01;
    const double cap = capital[static_cast<std::size_t>(i)];
    if (cap <= 0.001) return 0.01;
    // Capital is counted in units of 10000 shares: a volume of 5000000 against a capital of 10000
    // with decay 1 is 0.05. The limit of 1 keeps the remaining share from going negative when a
    // large decay pushes the quotient above it.
    return std::min(1.0, Volume(bars[i]) * settings.decay / (cap * 10000.0));
}

// With scale 100 and divisor 1, a price of 12.5 falls in cell 1250. The range is tested before the
// cast because converting a NaN or a huge value to int is undefined; the negated test catches NaN
// too. Spread ignores the -1 returned for these.
int CB_UNIT::CellOf(double price) const {
    const double c = scale * price / divisor - minCell;
    if (!(c > -1e6 && c < 1e6)) return -1;
    return static_cast<int>(c);  // truncated toward zero
}

void CB_UNIT::ComputeScale() {
    divisor = 1;
    rowStep = 1;
    scale = 100;
    minCell = 0;
    int v = 0;
    for (int i = 0; bars && i < barCount; ++i) {
        const double c = (bars[i].high * 100.0 + 0.5) / divisor;
        // The limit keeps the conversion to int in range for an absurd price.
        if (c > v) v = c < 1e8 ? static_cast<int>(c) : 100000000;
    }
    maxCell = v;
    const int height = yLow - yHigh;
    // When the prices need fewer cells than the area has pixels, the cells are made ten times
    // finer. A top price of 2.50 on a 400-pixel area gives v 250, so scale becomes 1000 and
    // maxCell 2500.
    if (maxCell + 1 < height) {
        scale = 1000;
        maxCell = v * 10;
    }
    if (maxCell + 1 > kCostCells) {
        // For prices too high for the grid, several price steps share one cell; each conversion
        // between price and cell has to apply this divisor.
        divisor = (maxCell + 1 + 999) / kCostCells;
        maxCell /= divisor;
    }
    while (height / rowStep > kCostCells) ++rowStep;
    // The cells now stand for other prices, so anything accumulated under the old scale is void.
    ClearSnapshots();
    ZeroGrid(priceGrid.get());
    ClearPeriodGrids();
}

// Adds or takes away one bar's volume over the cells from its low to its high. A span that is
// reversed or partly off the grid is dropped whole, which also covers the -1 from CellOf.
void CB_UNIT::Spread(double* grid, int lo, int hi, double amount, int sign) const {
    if (lo < 0 || hi < 0 || lo >= kCostCells || hi >= kCostCells || lo > hi) return;
    if (settings.spread == 0) {
        const double each = amount / (hi - lo + 1);
        for (int k = lo; k <= hi; ++k) grid[k] += sign * each;
        return;
    }
    // Taking away stops at zero, so rounding cannot leave a cell with negative chips.
    auto put = [&](int k, double v) {
        if (sign > 0)
            grid[k] += v;
        else
            grid[k] = std::max(0.0, grid[k] - v);
    };
    // With neighbouring cells such as 10 and 11, mid equals lo. The whole amount then goes into
    // that cell, which also avoids dividing by mid - lo when it is zero.
    const int mid = (lo + hi) / 2;
    if (mid == lo || mid == hi) {
        put(mid, amount);
        return;
    }
    // The peak is at mid and both ends get nothing: 100 over cells 10 to 14 gives h 50 and the
    // values 0, 25, 50, 25, 0.
    const double h = amount / (mid - lo);
    for (int k = lo; k < mid; ++k) put(k, (k - lo) * h / (mid - lo));
    for (int k = mid; k <= hi; ++k) put(k, (k - hi) * h / (mid - hi));
}

// Builds the distribution at the cursor's bar by replaying bars in time order, beginning after the
// latest snapshot that is not past the cursor. Without one it starts from an empty grid at bar 0.
// It returns the first bar it had to replay.
int CB_UNIT::Fold() {
    double* grid = priceGrid.get();
    int start = 0, best = -1;
    for (int k = 0; k < kCostSnapshots; ++k)
        if (snapshotBars[k] != 0 && snapshotBars[k] <= cursorBar && (best < 0 || snapshotBars[k] > snapshotBars[best]))
            best = k;
    if (best >= 0) {
        std::memcpy(grid, snapshotGrids[best].get(), sizeof(double) * kCostCells);
        start = snapshotBars[best] + 1;
    } else {
        ZeroGrid(grid);
    }
    for (int i = start; i <= cursorBar; ++i) {
        // This is a reference, so borrowed capital is stored: Turnover reads it just below, and
        // the next bar may borrow it in turn.
        float& cap = capital[static_cast<std::size_t>(i)];
        if (cap < 0.0001f) {
            if (i == 0) continue;
            // A bar without share capital borrows its volume or the bar before's.
            cap = std::max(static_cast<float>(Volume(bars[i])), capital[static_cast<std::size_t>(i - 1)]);
        }
        // Old chips shrink before the bar's own volume is added, so a bar's turnover never reduces
        // its own chips. At a turnover of 0.05 a cell of 1000 drops to 950.
        const double keep = 1.0 - Turnover(i);
        for (int c = 0; c < kCostCells; ++c) grid[c] *= keep;
        Spread(grid, CellOf(bars[i].low), CellOf(bars[i].high), Volume(bars[i]), 1);
        // Slot k always belongs to bar (k + 1) * kCostSnapshotStep, so replaying a bar rewrites
        // its own slot. Bars past the last slot get no snapshot and are replayed from there each
        // time.
        if (i % kCostSnapshotStep == 0 && i >= kCostSnapshotStep && i <= kCostSnapshotStep * kCostSnapshots) {
            const int k = i / kCostSnapshotStep - 1;
            std::memcpy(snapshotGrids[k].get(), grid, sizeof(double) * kCostCells);
            snapshotBars[k] = static_cast<std::uint16_t>(i);
        }
    }
    return start;
}

double CB_UNIT::CloseOfCursorBar() const {
    return bars && cursorBar >= 0 && cursorBar < barCount ? bars[cursorBar].close : 0.0;
}

// Turns price cells into screen rows by picking one cell for a row, not by summing the cells it
// covers. The period grids are sampled at the same cells, so their rows line up with the main
// ones.
void CB_UNIT::Resample() {
    rows = std::min((yLow - yHigh) / rowStep, kCostCells);
    ZeroGrid(pixelGrid.get());
    for (CostPeriodSlot* slots : {nearSlots, farSlots})
        for (int k = 0; k < kCostPeriods; ++k) ZeroGrid(slots[k].pixelGrid.get());
    if (rows <= 0) return;
    pricePerRow = (axisHigh - axisLow) / rows;
    double pos = scale * axisLow / divisor;
    int previous = -1;
    for (int r = 0; r < rows; ++r) {
        const double next = (r * pricePerRow + axisLow) * scale / divisor;
        if (pos <= next && pos >= 0 && pos < kCostCells) {
            const int k = static_cast<int>(pos);
            // A cell that was just shown is not repeated; the row stays zero and the painter skips
            // it. This happens when the rows are finer than the cells.
            if (k != previous) {
                pixelGrid[r] = priceGrid[k];
                for (CostPeriodSlot* slots : {nearSlots, farSlots})
                    for (int s = 0; s < kCostPeriods; ++s) slots[s].pixelGrid[r] = slots[s].priceGrid[k];
                previous = k;
            }
            pos = next + 0.001;
        }
    }
}

// With an unusable area, axis or cursor it returns early and leaves the previous results as they
// were. Otherwise each step feeds the next: the far grids copy the folded grid, Resample reads the
// finished period grids, and Statistics needs both.
void CB_UNIT::Compute() {
    const int height = yLow - yHigh;
    if (height <= 0 || axisLow < 0 || axisHigh < 0 || !bars || cursorBar < 0 || cursorBar >= barCount) return;
    // The area may have grown since the scale: the rows stay within the pixel grid.
    rowStep = 1;
    while (height / rowStep > kCostCells) ++rowStep;
    // 1.
    Fold();
    // 2.
    ClearPeriodGrids();
    auto active = [this](const CostPeriodSlot& s) { return s.days > 0 && s.days < cursorBar; };
    int maxDays = 0;
    for (int k = 0; k < kCostPeriods; ++k) {
        // A far grid starts as the full distribution and has the recent bars taken out, while a
        // near grid starts empty and has them added.
        maxDays = std::max({maxDays, nearSlots[k].days, farSlots[k].days});
        if (active(farSlots[k]))
            std::memcpy(farSlots[k].priceGrid.get(), priceGrid.get(), sizeof(double) * kCostCells);
    }
    // f is the part of a bar's volume that survived the turnover of all later bars up to the
    // cursor. With turnovers of 0.1 at the cursor and 0.2 the bar before, ages 0, 1 and 2 get 1,
    // 0.9 and 0.72. These are the factors Fold applies going forward, so both describe the same
    // chips.
    double f = 1.0;
    for (int age = 0; cursorBar - age >= 1 && age < maxDays; ++age) {
        const int i = cursorBar - age;
        const double amount = Volume(bars[i]) * f;
        const int lo = CellOf(bars[i].low), hi = CellOf(bars[i].high);
        for (int k = 0; k < kCostPeriods; ++k) {
            if (active(nearSlots[k]) && nearSlots[k].days > age) Spread(nearSlots[k].priceGrid.get(), lo, hi, amount, 1);
            if (active(farSlots[k]) && farSlots[k].days > age) Spread(farSlots[k].priceGrid.get(), lo, hi, amount, -1);
        }
        f *= 1.0 - Turnover(i);
    }
    // 3.
    Resample();
    // 4. A close on the axis low leaves the ratio of the whole area instead.
    const double close = CloseOfCursorBar();
    // With yLow 300, yClose 200, a close of 12 and an axis low of 10, this gives 50 pixels per
    // unit of price.
    if (std::fabs(close - axisLow) >= 0.0001)
        pixelsPerPrice = (yLow - yClose) / (close - axisLow);
    else if (axisHigh - axisLow > 0.0001)
        pixelsPerPrice = (yLow - yHigh) / (axisHigh - axisLow);
    else
        pixelsPerPrice = 0;  // no scale: nothing is drawn
    // 5.
    pixelMax = 0;
    for (int r = 0; r < rows; ++r) pixelMax = std::max(pixelMax, pixelGrid[r]);
    valid = 1;
    Statistics();
}

void CB_UNIT::Statistics() {
    const int last = std::min(maxCell, kCostCells - 1), first = std::max(minCell, 0);
    // Limiting the cell keeps the two sums below within the grid when the close lies outside it.
    const int c = std::clamp(static_cast<int>(scale * CloseOfCursorBar() / divisor), first, last);
    double below = 0, above = 0;
    // The factor 0.01 appears in every sum here and cancels out in the ratios.
    for (int k = first; k <= c; ++k) below += priceGrid[k] * 0.01;
    for (int k = c + 1; k <= last; ++k) above += priceGrid[k] * 0.01;
    const double total = below + above;
    if (total == 0) return;  // no chips: nothing shows the figures
    profitRatio = below / total;
    p5 = p15 = p85 = p95 = 0;
    averageCost = 0;
    int counter90 = 0, counter70 = 0;
    double best = 0.1, cum = 0;
    double sums[2][kCostPeriods] = {};
    for (int k = first; k <= last; ++k) {
        cum += priceGrid[k] * 0.01;
        const float price = static_cast<float>(static_cast<double>(k) * divisor / scale);
        // Zero means that the price has not been found yet. counter90 counts the cells up to and
        // including p5 here, and those above p95 further down.
        if (p5 == 0) {
            ++counter90;
            if (cum / total >= 0.05) p5 = price;
        }
        if (p15 == 0) {
            ++counter70;
            if (cum / total >= 0.15) p15 = price;
        }
        // averageCost is the price that splits the chips nearest to half and half, not a mean.
        // With a total of 1000, cumulative sums of 480 and then 530 keep the price of the first.
        // If no cell comes within 10% of the half, it stays 0.
        const double distance = std::fabs(cum - total / 2) / total;
        if (distance < best) {
            averageCost = price;
            best = distance;
        }
        if (p95 != 0)
            ++counter90;
        else if (cum / total >= 0.95)
            p95 = price;
        if (p85 != 0)
            ++counter70;
        else if (cum / total >= 0.85)
            p85 = price;
        for (int s = 0; s < kCostPeriods; ++s) {
            sums[0][s] += nearSlots[s].priceGrid[k] * 0.01;
            sums[1][s] += farSlots[s].priceGrid[k] * 0.01;
        }
    }
    const int n = maxCell - minCell + 1;
    // This is the share of the price range that lies inside the band, so a smaller figure means
    // tighter holdings. With 1000 cells, 200 up to p5 and 300 above p95, conc90 is 50.
    conc90 = 100.0 - counter90 * 100.0 / n;
    conc70 = 100.0 - counter70 * 100.0 / n;
    for (int s = 0; s < kCostPeriods; ++s) {
        // Both kinds of period are measured against all chips, so 250 out of 1000 is a ratio of
        // 0.25.
        nearSlots[s].ratio = sums[0][s] / total;
        farSlots[s].ratio = sums[1][s] / total;
    }
}

double CB_UNIT::ProfitRatioAt(double price) const {
    // At the close the stored ratio is returned, so the two profit figures on the panel agree.
    if (std::fabs(price - CloseOfCursorBar()) < 0.0001) return profitRatio;
    const int last = std::min(maxCell, kCostCells - 1), first = std::max(minCell, 0);
    const double cell = scale * price / divisor;
    // The limits are compared as doubles before the cast, so a far-off price cannot overflow the
    // int. A price above the grid counts every chip as in profit.
    const int c = cell < first ? first : (cell > last ? last : static_cast<int>(cell));
    double below = 0, above = 0;
    for (int k = first; k <= c; ++k) below += priceGrid[k] * 0.01;
    for (int k = c + 1; k <= last; ++k) above += priceGrid[k] * 0.01;
    return below + above > 0 ? below / (below + above) : 0;
}

// ---- Messages ----------------------------------------------------------------------------

void CB_UNIT::TakeLink() {
    const KLineChartLink& link = g_KLineLink;
    bars = link.bars;
    barCount = link.barCount;
    linkInstrument = link.instrument;
    cursorBar = link.bar;
    yCursor = link.y;
    yClose = link.closeY;
    // Screen y grows downward: maxY is the y of the top price and the smaller number, which makes
    // yLow - yHigh the height.
    yHigh = link.maxY;
    yLow = link.minY;
    cursorPrice = link.cursorValue;
    axisHigh = link.priceMax;
    axisLow = link.priceMin;
}

// The snapshots go first because they were folded from the previous bars. TakeLink has to precede
// the rest, as ComputeScale needs the area's height and LoadShareCapital the linked instrument.
void CB_UNIT::OnNewData() {
    ClearSnapshots();
    const KLineChartLink& link = g_KLineLink;
    linkInstrument = link.instrument;
    bars = link.bars;
    barCount = link.barCount;
    if (barCount < 1 || !bars) {
        valid = 0;
        return;
    }
    valid = 1;
    TakeLink();
    LoadShareCapital();
    ComputeScale();
    Compute();
    Paint();
}

void CB_UNIT::OnMoved() {
    if (!valid) return;
    const KLineChartLink& link = g_KLineLink;
    // A different instrument or bar count makes the capital, scale and snapshots stale, so
    // everything is reloaded.
    if (!SameInstrument(link.instrument, linkInstrument) || link.barCount != barCount) {
        OnNewData();
        return;
    }
    // With the same bar, area and axis, the grids are still right. Only the cursor's position and
    // price and the close's y are taken over before repainting.
    if (link.maxY == yHigh && link.minY == yLow && link.bar == cursorBar &&
        std::fabs(link.priceMax - axisHigh) <= 0.0001 && std::fabs(link.priceMin - axisLow) <= 0.0001) {
        bars = link.bars;
        yCursor = link.y;
        yClose = link.closeY;
        cursorPrice = link.cursorValue;
        Paint();
        return;
    }
    // Here the bar or the axis changed. Fold can go on from the snapshots, which is what keeps
    // moving along the chart cheap.
    TakeLink();
    ClearPeriodGrids();
    Compute();
    Paint();
}

// The point is local to the unit, as the icon rectangles are. Cancelling the dialog changes
// nothing.
void CB_UNIT::OnLButtonDown(int x, int y) {
    const plat::Point p{x, y};
    if (settingsRect.Contains(p)) {
        CCostSettingDlg dlg;
        if (dlg.DoModal() == IDOK) {
            ApplySettings(dlg.record);
            Compute();
            Paint();
        }
        return;
    }
    for (int k = 0; k < 3; ++k)
        if (modeRects[k].Contains(p)) {
            displayMode = static_cast<std::int16_t>(k);
            ClearPeriodGrids();
            Compute();
            Paint();
            return;
        }
}

int CB_UNIT::ProcessMsg(UINT message, UINT wParam, int lParam) {
    if (message == UNIT_SET_RECT) {
        const int result = UnitBase::ProcessMsg(message, wParam, lParam);
        // The icons stand by the side column's width, not by the unit's.
        const int fw = g_FixedWidth;
        // With fw 200 the settings icon spans x 164 to 180, and the mode icons start at 110, 128
        // and 146.
        settingsRect = plat::Rect{fw - 36, 2, fw - 20, 18};
        for (int k = 0; k < 3; ++k) modeRects[k] = plat::Rect{fw - 90 + 18 * k, 2, fw - 74 + 18 * k, 18};
        return result;
    }
    if (stockIndex == -1) {
        if (message == UNIT_PAINT) {
            UnitCanvas canvas(*this);  // the background only
            return 1;
        }
        return UnitBase::ProcessMsg(message, wParam, lParam);
    }
    switch (message) {
    case UNIT_PAINT: Paint(); return 1;
    // The packed halves are read as signed 16-bit values, so 0xFFF6 is -10 and not 65526.
    case WM_LBUTTONDOWN: {
        // The view hands its own client point.
        const int x = static_cast<std::int16_t>(lParam & 0xFFFF), y = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
        OnLButtonDown(x - unitRect.left, y - unitRect.top);
        break;
    }
    // A request for other data invalidates the shown distribution at once, so nothing of it is
    // painted until the chart reports again.
    case UNIT_REQUEST_DATA: ProcessMsg(UNIT_COST_WITHDRAWN, 0, 0); return 1;
    case UNIT_COST_NEW_DATA: OnNewData(); break;
    case UNIT_COST_WITHDRAWN: valid = 0; break;
    case UNIT_COST_MOVED: OnMoved(); break;
    default: break;
    }
    return UnitBase::ProcessMsg(message, wParam, lParam);
}

// The factory returns a unit made with new, so whoever calls it takes over the ownership.
void RegisterCostUnit() {
    RegisterUnitClass(unit_types::kCb,
                      UnitClass{[](const UnitCreateInfo& info) -> UnitBase* { return new CB_UNIT(&info); }, nullptr});
}
