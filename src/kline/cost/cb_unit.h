#pragma once
// 成本分布: the panel beside a K-line chart that estimates how the float shares
// are spread over purchase prices (the chips) at the bar under the chart's
// cursor. Every bar's volume is spread over the bar's price cells and older
// chips decay with the bar's turnover. It reads the K-line unit's chart link
// (g_KLineLink) when the view relays 5114, 5115 and 5116; it asks the host for
// nothing itself.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/bar_records.h"
#include "core/records.h"
#include "kline/cost/cb_set_record.h"
#include "units/base/unit_base.h"

inline constexpr int kCostCells = 1000;      // price cells of a grid, and rows of a pixel grid
inline constexpr int kCostSnapshots = 50;    // one every 100 bars, up to bar 5000
inline constexpr int kCostSnapshotStep = 100;
inline constexpr int kCostCapitalStart = 3000;

// The unit messages of the cost link.
inline constexpr UINT UNIT_COST_NEW_DATA = 5114;
inline constexpr UINT UNIT_COST_WITHDRAWN = 5115;
inline constexpr UINT UNIT_COST_MOVED = 5116;

// The chips bought within the last `days` bars (near) or before them (far).
struct CostPeriodSlot {
    int days = 0;  // 0: empty
    std::unique_ptr<double[]> priceGrid;
    std::unique_ptr<double[]> pixelGrid;
    double ratio = 0;  // share of all chips
};

class CB_UNIT : public UnitBase {
public:
    explicit CB_UNIT(const UnitCreateInfo* info);
    ~CB_UNIT() override;

    int ProcessMsg(UINT message, UINT wParam, int lParam) override;

    // ---- The pieces of the computation (public for the tests and the benchmark) ----
    // Turnover of bar i: the share of the float traded that day, times the decay.
    double Turnover(int i) const;
    // The scale of 5114: S, D, maxCell and the row step from the bars and the area.
    void ComputeScale();
    // The cell of a price at the current scale.
    int CellOf(double price) const;
    // Spreads `amount` over cells lo..hi of grid (both within 0..999) with the
    // configured spread; sign -1 takes it away (a triangular cell stops at 0).
    void Spread(double* grid, int lo, int hi, double amount, int sign) const;
    // The whole computation up to the statistics (nothing when the area, the
    // axis or the cursor bar is unusable).
    void Compute();
    // The fold of bars 0..cursor bar into the price grid, resumed from the latest
    // snapshot at or before the cursor bar. Answers the first bar folded.
    int Fold();
    void Statistics();
    // The share of chips at or below a price (the profit ratio at the close).
    double ProfitRatioAt(double price) const;
    // The slots get their days from the settings and the order arrays are sorted.
    void AssignPeriods();
    // Takes a record the dialog confirmed: re-sorts and recomputes; snapshots of
    // another decay or spread are dropped.
    void ApplySettings(const CbSetRecord& rec);
    // Empties the snapshots (indexes and grids).
    void ClearSnapshots();
    void ClearPeriodGrids();
    // The share capital of every bar (grown to the bar count).
    void LoadShareCapital();

    // ---- State, in the order of the data model ---------------------------------
    int scale = 100;                 // S
    plat::Rect modeRects[3];
    plat::Rect settingsRect;
    double pixelMax = 0;
    int yLow = 0, yHigh = 0;
    std::vector<float> capital;      // share capital per bar
    const BarRecord* bars = nullptr; // the K-line unit's, not owned
    int barCount = 0;
    std::uint16_t snapshotBars[kCostSnapshots] = {};
    std::unique_ptr<double[]> snapshotGrids[kCostSnapshots];
    std::unique_ptr<double[]> priceGrid;
    std::unique_ptr<double[]> pixelGrid;
    CostPeriodSlot nearSlots[kCostPeriods], farSlots[kCostPeriods];
    CostPeriodSlot* nearOrder[kCostPeriods] = {};
    CostPeriodSlot* farOrder[kCostPeriods] = {};
    CbSetRecord settings{};
    int minCell = 0, maxCell = 0;
    double axisHigh = 0, axisLow = 0;
    int divisor = 1;                 // D
    int rowStep = 1;
    double profitRatio = 0;
    float cursorPrice = 0;
    double cursorProfitRatio = 0;
    float p5 = 0, p95 = 0;
    double conc90 = 0;
    float p15 = 0, p85 = 0;
    double conc70 = 0;
    int valid = 0;
    int cursorBar = 0;
    int yClose = 0, yCursor = 0;
    std::int16_t displayMode = 1;    // 0 plain, 1 far periods, 2 near periods
    double pixelsPerPrice = 0;
    double pricePerRow = 0;
    float averageCost = 0;
    // The instrument of the link the data belongs to.
    const InstrumentRecord* linkInstrument = nullptr;
    // Rows of the last re-sampling.
    int rows = 0;

private:
    void OnNewData();
    void OnMoved();
    void OnLButtonDown(int x, int y);
    void Resample();
    void Paint();
    void PaintDistribution(plat::Dc* dc, int w, int h);
    void PaintIcons(plat::Dc* dc);
    // The y of grid row r on the unit.
    int RowY(int r) const;
    int RowLength(double value, int w) const;
    void TakeLink();
    double CloseOfCursorBar() const;
};

// Enters CB_UNIT in the unit constructor table as type 9.
void RegisterCostUnit();
