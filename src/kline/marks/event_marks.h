#pragma once
// Where the K-line chart's event marks go and what their tips say: splits and
// dividends, information mines and decision signals placed on day bars, and
// the tip texts of those marks. The mark object of each pseudo-indicator
// calls these with its records and the chart's bar dates (YYYYMMDD).
#include <cstdint>
#include <string>
#include <vector>

#include "core/hq_cache_store.h"
#include "core/instrument_events.h"
#include "core/mine_titles.h"

namespace kmarks {

// Marks of dated records on day bars (splits, renames, fund dividends): bar 0
// takes the first record dated exactly on its date, bar i the first record with
// date(i - 1) < date <= date(i); the records are walked in file order from the
// last matched one. Answers the mark (record index, -1 none) of every bar.
std::vector<int> PlaceDated(const std::vector<std::uint32_t>& recordDates, const std::uint32_t* barDates,
                            int barCount);

// Marks of mine titles on day bars: from the last bar back, each bar takes the
// titles not yet taken dated on or after its date (newest first); its mark is
// the first taken, its count the number taken.
struct MineMarks {
    std::vector<int> mark;
    std::vector<int> count;
};
MineMarks PlaceMines(const std::vector<std::uint32_t>& titleDates, const std::uint32_t* barDates, int barCount);

// Decision signals on day bars: records of a strategy whose switch is off are
// left out; every record dated on a bar sets its mark (the last wins); its flag
// is the code signal + 2 x (strategy - 1), 7 when buys and sells meet, else 8
// (several buys) or 9 (several sells).
struct SignalMarks {
    std::vector<int> mark;
    std::vector<int> flag;
};
SignalMarks PlaceSignals(const std::vector<StockEventRecord>& records, const std::uint32_t* barDates, int barCount,
                         const bool strategyShown[3]);

// Tip of the split and dividend records from index first on whose date is not
// after barDate; fundCash shows the cash of category 1 x 0.01.
std::string GbbqTip(const std::vector<GbbqRecord>& records, int first, std::uint32_t barDate, bool fundCash);
// Whether an instrument's cash dividends are shown x 0.01: a fund (codes
// "1599...", "16...", or 5 but not "50") with a previous close above 50.
bool IsFundCash(const char* code, float prevClose);
// Tip of the mines of one bar (UTF-8 titles), at most eight.
std::string MineTip(const std::vector<std::string>& titles);
// Tip of the signals of one bar: the records of its date that are shown.
std::string SignalTip(const std::vector<StockEventRecord>& shownOfDate, int flag);
// Tip of a rename: its date, former name, the new name and the reason.
std::string RenameTip(std::uint32_t date, const std::string& formerName, const std::string& newName,
                      const std::string& reason);

}  // namespace kmarks
