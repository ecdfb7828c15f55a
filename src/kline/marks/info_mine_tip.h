#pragma once
// The event marks of one kind above a K-line chart's bars: splits and
// dividends (31), information mines (32), diary entries (33), renames (34),
// the account's trades (36), fund dividends (37) and decision signals (38).
// The object loads the kind's records of the instrument, puts them on bars,
// paints the marks, answers the chart's tooltip and hands mines and diary
// entries to the information library's list.
#include <cstdint>
#include <string>
#include <vector>

#include "core/bar_records.h"
#include "core/hq_cache_store.h"
#include "core/instrument_events.h"
#include "core/mine_titles.h"
#include "core/records.h"
#include "modules/trade_bridge.h"
#include "platform/types.h"
#include "platform/window.h"

namespace plat {
class Dc;
}

// What the mark object reads of its chart.
class MineTipHost {
public:
    virtual ~MineTipHost() = default;
    // The y of a kind's mark row at a visible bar (kind 38: above or below that bar).
    virtual int GetMineIconY(std::int16_t kind, int visibleOffset, BOOL below) const = 0;
    // The top and bottom of a kind's tip band (kind 38: of that bar).
    virtual void GetMineTipBand(std::int16_t kind, int* top, int* bottom, int bar, BOOL below) = 0;
    // Period kind 0..11, the first visible bar, how many are visible, the x of a visible bar.
    virtual int MarkPeriodKind() const = 0;
    virtual int MarkFirstVisible() const = 0;
    virtual int MarkVisibleCount() const = 0;
    virtual int MarkBarX(int visibleOffset) const = 0;
    // The instrument's running index (the mine cache's key), -1 none.
    virtual int MarkRunningIndex() const = 0;
};

// Set when a build found decision signals for its instrument.
extern int g_HasDecisionSignals;

class InfoMineTip {
public:
    static constexpr int kMaxSplits = 500, kMaxRenames = 100, kMaxDiary = 1000, kMaxDeals = 3000,
                         kMaxFunds = 500, kMaxSignals = 500;

    InfoMineTip(int kind, MineTipHost* owner);
    virtual ~InfoMineTip();
    InfoMineTip(const InfoMineTip&) = delete;
    InfoMineTip& operator=(const InfoMineTip&) = delete;

    // Loads the kind's records of the instrument and puts them on the bars.
    void Build(const InstrumentRecord* instrument, int barCount, const BarRecord* bars);
    BOOL HasMark(int bar) const { return MarkOf(bar) >= 0 ? TRUE : FALSE; }
    // The index of the bar's first record, -1 none or outside the bars.
    int MarkOf(int bar) const;
    // Events at a bar (kinds 32, 36) and its flag (36: 1 buys, -1 sells, 2 both; 38: the signal code).
    int CountAt(int bar) const;
    int FlagAt(int bar) const;
    // Paints the marks of the visible bars.
    void Draw(plat::Dc* dc);
    // The tip of the marks under the mouse: TRUE and the text (UTF-8) when y lies
    // on the kind's row and one of bars first..last is marked.
    BOOL GetTipText(int y, int first, int last, const BarRecord* bars, std::string* text);
    // Hands the mines (32) or the diary entries (33) to the library's list in a pane.
    void Open(HWND pane, int selected);

    int Kind() const { return kind_; }
    MineTipHost* Owner() const { return owner_; }
    const InstrumentRecord* Instrument() const { return instrument_; }
    int BarCount() const { return barCount_; }
    // How many records the last build holds.
    int RecordCount() const;

private:
    bool Shown() const;
    bool ExchangeOnly() const { return kind_ == 36 || kind_ == 38; }
    bool IsExchange() const { return instrument_ && instrument_->market <= 1; }
    void Reset(int barCount);
    void BuildDated(const std::vector<std::uint32_t>& dates, const std::uint32_t* barDates, bool minute);
    void BuildDiary(const std::uint32_t* barDates);
    void BuildMines(const std::uint32_t* barDates);
    void BuildDeals(const std::uint32_t* barDates, const BarRecord* bars);
    void BuildSignals(const std::uint32_t* barDates);
    std::vector<std::uint32_t> RecordDates() const;
    std::string TipOf(int bar) const;
    int SignalCode(int bar) const { return FlagAt(bar); }

    int kind_;
    MineTipHost* owner_;
    const InstrumentRecord* instrument_ = nullptr;
    std::vector<GbbqRecord> splits_;
    std::vector<ProfileRecord> renames_;
    std::vector<ext_ggbw_title> diary_;
    std::vector<ext_info_title> mines_;  // one more than the count, zeroed
    int mineCount_ = 0;
    std::vector<TradeDealRecord> deals_;
    std::vector<ExtDividendRecord> funds_;
    std::vector<StockEventRecord> signals_;
    std::vector<std::int16_t> barMark_, barCount16_, barFlag_;
    std::vector<std::uint32_t> barDates_;  // YYYYMMDD of each bar, for the tips
    int barCount_ = 0;
};
