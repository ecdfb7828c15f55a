/*
 * Keeps the marks of one kind of event for one instrument, draws their icons, words their tips and
 * opens the information window. Build comes first: it turns the bar dates into YYYYMMDD, loads the
 * records of the kind and lets one builder fill the per-bar mark, count and flag. A mark is an
 * index into the record vector of its kind, so marks and records must be replaced together, as
 * Reset does. Draw and GetTipText then read the marks through MarkOf, CountAt and FlagAt, and both
 * first ask Shown, which looks at the switches at that moment.
 */
#include "kline/marks/info_mine_tip.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/dates.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "kline/marks/event_marks.h"
#include "platform/dc.h"
#include "platform/text.h"
#include "res/event_mark_art.h"

// Raised to 1 by BuildSignals once a stock has any signal record, even if the strategy of that
// record is switched off. BuildSignals does not lower it again.
int g_HasDecisionSignals = 0;

namespace {

// The kind is fixed at construction, selects the branch in every switch below and is also handed
// to the owner when it is asked for icon and tip positions.
constexpr int kSplits = 31, kMines = 32, kDiary = 33, kRenames = 34, kDeals = 36, kFunds = 37, kSignals = 38;
constexpr int kTipTitles = 8, kTipDeals = 9;

// The eleven switches (1-based) that show a kind.
int MarkerOf(int kind) {
    // Signals have no single switch and fall to 0 here; Shown tests their switches 9 to 11 itself.
    switch (kind) {
    case kMines: return 1;
    case kSplits:
    case kFunds: return 4;
    case kDiary: return 5;
    case kRenames: return 6;
    case kDeals: return 8;
    default: return 0;
    }
}
// Marker 0, a kind without a switch, counts as off, and the range test keeps marker - 1 inside the
// table.
bool SwitchOn(int marker) { return marker >= 1 && marker <= 11 && g_TokenShow[marker - 1] != 0; }

// Bars of these periods carry packed dates and repeat the same day over many bars, so Build
// decodes them and BuildDated matches them differently.
bool IsMinutePeriod(int period) { return period <= 3 || period == 7 || period == 8; }

// YYYYMMDD of a bar's date: minute bars pack the year from 2004 and the month-day.
std::uint32_t DayOf(std::uint32_t date, bool minute) {
    if (!minute) return date;
    // Only the low 16 bits hold the day: five bits of years since 2004 above eleven bits of month
    // * 100 + day. 41275 is 20 * 2048 + 315, which gives 20240315.
    const std::uint32_t day = date & 0xFFFF;
    return (2004 + (day >> 11)) * 10000 + (day & 0x7FF);
}
int MonthDay(std::uint32_t yyyymmdd) { return static_cast<int>(yyyymmdd % 10000); }

// Same-year tests against today.
bool CurrentYear(std::uint32_t date, int today) { return today - static_cast<int>(date) <= 1130; }
// Plain differences of YYYYMMDD numbers. Within a year the largest is 1231 - 101 = 1130; from one
// year to the next they run from 8870 (20240101 - 20231231) to 11130 (20241231 - 20230101). A date
// after today gives a negative difference and counts as the current year.
bool PreviousYear(std::uint32_t date, int today) {
    const int d = today - static_cast<int>(date);
    return d >= 1131 && d <= 11130;
}

// strnlen stops at the field's size, because a field filled to its end has no terminator.
std::string Text(const char* field, std::size_t size) { return plat::GbkToUtf8(std::string_view(field, strnlen(field, size))); }

// Cuts the text to 1023 bytes and answers an empty string when formatting fails.
std::string Format(const char* fmt, auto... args) {
    char buf[1024];
    const int n = std::snprintf(buf, sizeof buf, fmt, args...);
    return std::string(buf, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof buf) - 1)));
}

int Y(std::uint32_t d) { return static_cast<int>(d / 10000); }
int M(std::uint32_t d) { return static_cast<int>(d / 100 % 100); }
int D(std::uint32_t d) { return static_cast<int>(d % 100); }

// Fields of a rename record (64 bytes): former name at 8, date at 17, reason at 21.
std::string RenameFormer(const ProfileRecord& r) { return Text(reinterpret_cast<const char*>(r.text), 9); }
// text starts at offset 8 of the record, so text + 9 is offset 17. That is not aligned for a
// 32-bit read, hence the memcpy.
std::uint32_t RenameDate(const ProfileRecord& r) {
    std::uint32_t d;
    std::memcpy(&d, r.text + 9, sizeof d);
    return d;
}
// The 43 bytes run from offset 21 to the record's end at 64.
std::string RenameReason(const ProfileRecord& r) { return Text(reinterpret_cast<const char*>(r.text + 13), 43); }

constexpr const char* kWeekdays[7] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

// Single buys (1, 3, 5) and several buys (8); sells and the mixed code 7 answer false. Draw and
// GetTipText both choose the side with this, so the tip band stays with the icon.
bool SignalAbove(int code) { return code == 1 || code == 3 || code == 5 || code == 8; }

}  // namespace

InfoMineTip::InfoMineTip(int kind, MineTipHost* owner) : kind_(kind), owner_(owner) {}

InfoMineTip::~InfoMineTip() = default;

// Empties the records of every kind along with the marks, so no mark can point into an older list.
// The vectors get one entry more than there are bars; barCount must not be negative, which Build
// checks.
void InfoMineTip::Reset(int barCount) {
    barCount_ = barCount;
    const auto n = static_cast<std::size_t>(barCount) + 1;
    barMark_.assign(n, -1);
    barCount16_.assign(n, 0);
    barFlag_.assign(n, 0);
    barDates_.assign(n, 0);
    splits_.clear();
    renames_.clear();
    diary_.clear();
    mines_.clear();
    mineCount_ = 0;
    deals_.clear();
    funds_.clear();
    signals_.clear();
}

int InfoMineTip::RecordCount() const {
    switch (kind_) {
    case kSplits: return static_cast<int>(splits_.size());
    // mines_ holds one blank entry more than there are titles, so its size would be one too high.
    case kMines: return mineCount_;
    case kDiary: return static_cast<int>(diary_.size());
    case kRenames: return static_cast<int>(renames_.size());
    case kDeals: return static_cast<int>(deals_.size());
    case kFunds: return static_cast<int>(funds_.size());
    case kSignals: return static_cast<int>(signals_.size());
    default: return 0;
    }
}

// Any bar outside the built range answers -1, so callers may pass bar numbers without checking
// them first.
int InfoMineTip::MarkOf(int bar) const {
    if (bar < 0 || bar >= barCount_ || static_cast<std::size_t>(bar) >= barMark_.size()) return -1;
    return barMark_[static_cast<std::size_t>(bar)];
}
int InfoMineTip::CountAt(int bar) const {
    // MarkOf also does the range check for the index. Only mines and deals fill the counts, so a
    // marked bar of another kind still answers 0.
    return MarkOf(bar) < 0 ? 0 : barCount16_[static_cast<std::size_t>(bar)];
}
int InfoMineTip::FlagAt(int bar) const { return MarkOf(bar) < 0 ? 0 : barFlag_[static_cast<std::size_t>(bar)]; }

bool InfoMineTip::Shown() const {
    if (!instrument_) return false;
    if (ExchangeOnly() && !IsExchange()) return false;
    // One strategy switched on is enough; BuildSignals has already dropped the records of the
    // others.
    if (kind_ == kSignals) return SwitchOn(9) || SwitchOn(10) || SwitchOn(11);
    return SwitchOn(MarkerOf(kind_));
}

// Serves the three kinds placed by BuildDated and is empty for the rest. The dates keep the order
// of the records, so a position found in them is also the record's index.
std::vector<std::uint32_t> InfoMineTip::RecordDates() const {
    std::vector<std::uint32_t> dates;
    if (kind_ == kSplits)
        for (const GbbqRecord& r : splits_) dates.push_back(std::uint32_t{r.date});
    else if (kind_ == kRenames)
        for (const ProfileRecord& r : renames_) dates.push_back(RenameDate(r));
    else if (kind_ == kFunds)
        for (const ExtDividendRecord& r : funds_) dates.push_back(static_cast<std::uint32_t>(r.date));
    return dates;
}

void InfoMineTip::Build(const InstrumentRecord* instrument, int barCount, const BarRecord* bars) {
    // Stored before the checks: with a null instrument the old marks remain, but Shown answers
    // false and they are neither drawn nor given a tip.
    instrument_ = instrument;
    if (!owner_ || !instrument || barCount < 0) return;
    // Without bars everything is emptied to a count of 0, so a chart that lost its data shows no
    // old marks.
    Reset(bars ? barCount : 0);
    if (!bars || barCount == 0) return;
    const bool minute = IsMinutePeriod(owner_->MarkPeriodKind());
    // From here on the builders and TipOf compare YYYYMMDD dates only, whatever the period.
    for (int i = 0; i < barCount; ++i) barDates_[static_cast<std::size_t>(i)] = DayOf(bars[i].date, minute);
    const std::uint32_t* dates = barDates_.data();
    StockDataManager* store = g_pStockDataManager;
    switch (kind_) {
    case kSplits:
        if (store) {
            // The vector is sized to the limit for the store to write into, then cut to the
            // answered count; the clamp turns a negative answer into an empty list. Renames, funds
            // and diary entries are read the same way.
            splits_.resize(kMaxSplits);
            const int n = store->GetGbbqRecords(instrument, splits_.data(), kMaxSplits, 1);
            splits_.resize(static_cast<std::size_t>(std::clamp(n, 0, kMaxSplits)));
        }
        BuildDated(RecordDates(), dates, minute);
        break;
    case kRenames:
        if (store) {
            renames_.resize(kMaxRenames);
            const int n = store->GetProfiles(instrument, renames_.data(), kMaxRenames);
            renames_.resize(static_cast<std::size_t>(std::clamp(n, 0, kMaxRenames)));
        }
        BuildDated(RecordDates(), dates, minute);
        break;
    case kFunds:
        if (store) {
            funds_.resize(kMaxFunds);
            const int n = store->GetFundRecords(instrument, funds_.data(), kMaxFunds);
            funds_.resize(static_cast<std::size_t>(std::clamp(n, 0, kMaxFunds)));
        }
        BuildDated(RecordDates(), dates, minute);
        break;
    case kDiary:
        // Without the callback or the library connection diary_ stays empty and BuildDiary marks
        // nothing.
        if (const auto& read = GetInfoMineCalls().getDiaryTitles; read && InfoLibraryConnected()) {
            diary_.resize(kMaxDiary);
            const int n = read(instrument->market, instrument->code, diary_.data(), kMaxDiary);
            diary_.resize(static_cast<std::size_t>(std::clamp(n, 0, kMaxDiary)));
            // Ends each text inside its field, as Open hands these entries on as they are.
            for (ext_ggbw_title& d : diary_) d.text[sizeof d.text - 1] = '\0';
        }
        BuildDiary(dates);
        break;
    case kMines:
        // Mines and deals are placed on non-minute bars only; signals need period 4 exactly.
        if (!minute) BuildMines(dates);
        break;
    case kDeals:
        if (!minute && IsExchange()) BuildDeals(dates, bars);
        break;
    case kSignals:
        if (owner_->MarkPeriodKind() == 4 && IsExchange()) BuildSignals(dates);
        break;
    default: break;
    }
}

// Non-minute bars use PlaceDated. On minute bars records are matched by month and day, with the
// year judged against today's date.
void InfoMineTip::BuildDated(const std::vector<std::uint32_t>& recordDates, const std::uint32_t* barDates, bool minute) {
    if (recordDates.empty()) return;
    if (!minute) {
        const std::vector<int> mark = kmarks::PlaceDated(recordDates, barDates, barCount_);
        for (int i = 0; i < barCount_; ++i) barMark_[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(mark[static_cast<std::size_t>(i)]);
        return;
    }
    const int today = GetTodayDate();
    // The first bar of the current year: after the last point where the month-day falls.
    int yearStart = 0;
    // With month-days 1230, 1230, 102, 102 the fall is at index 2. If they never fall, it stays 0
    // and all bars count as the current year.
    for (int i = 1; i < barCount_; ++i)
        if (MonthDay(barDates[i]) < MonthDay(barDates[i - 1])) yearStart = i;
    // Searches from up to but not including to. A day covers many minute bars, and the mark goes
    // on its first one.
    auto firstWith = [&](int from, int to, int monthDay) {
        for (int i = from; i < to; ++i)
            if (MonthDay(barDates[i]) == monthDay) return i;
        return -1;
    };
    // Takes the last record as the newest, so the list has to be in ascending date order.
    const int newest = static_cast<int>(recordDates.size()) - 1;
    auto mark = [&](int bar, int record) { barMark_[static_cast<std::size_t>(bar)] = static_cast<std::int16_t>(record); };
    if (kind_ == kFunds) {
        // Every current-year record marks the first bar of its month-day.
        for (int k = 0; k <= newest; ++k)
            if (CurrentYear(recordDates[static_cast<std::size_t>(k)], today)) {
                const int bar = firstWith(yearStart, barCount_, MonthDay(recordDates[static_cast<std::size_t>(k)]));
                // A bar already marked keeps its record, so of two records on one day the first
                // wins.
                if (bar >= 0 && barMark_[static_cast<std::size_t>(bar)] < 0) mark(bar, k);
            }
        return;
    }
    // Splits and renames: one mark at most, from the newest record down.
    for (int k = newest; k >= 0; --k) {
        const std::uint32_t d = recordDates[static_cast<std::size_t>(k)];
        if (!CurrentYear(d, today)) continue;
        // Splits skip the bars before yearStart, where the same month and day would belong to last
        // year. A record whose day has no bar is passed over and the next older one is tried.
        const int bar = firstWith(kind_ == kSplits ? yearStart : 0, barCount_, MonthDay(d));
        if (bar >= 0) {
            mark(bar, k);
            return;
        }
    }
    // Reached only when no current-year record found a bar. Just the newest split is tried, among
    // last year's bars; with yearStart 0 that range is empty.
    if (kind_ == kSplits && PreviousYear(recordDates[static_cast<std::size_t>(newest)], today)) {
        const int bar = firstWith(0, yearStart, MonthDay(recordDates[static_cast<std::size_t>(newest)]));
        if (bar >= 0) mark(bar, newest);
    }
}

void InfoMineTip::BuildDiary(const std::uint32_t* barDates) {
    // Entries dated after the data date are pulled back to it, so a note of 20240316 lands on the
    // bar of 20240315 when that is the data date. Without a data date the cap changes nothing.
    const std::uint32_t cap = g_DataDate > 0 ? static_cast<std::uint32_t>(g_DataDate) : 0xFFFFFFFFu;
    for (int i = 0; i < barCount_; ++i) {
        // Walks from the end, so the mark is the last entry that falls on the bar.
        for (int k = static_cast<int>(diary_.size()) - 1; k >= 0; --k) {
            const std::uint32_t recorded = diary_[static_cast<std::size_t>(k)].date;
            const std::uint32_t d = std::min(recorded, cap);
            // On minute bars only the first bar of a day can hit, as the following ones have a
            // predecessor with the same date.
            const bool hit = i == 0 ? d == barDates[0] : (barDates[i - 1] < d && d <= barDates[i]);
            if (hit) {
                barMark_[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(k);
                break;
            }
        }
    }
}

void InfoMineTip::BuildMines(const std::uint32_t* barDates) {
    const int index = owner_->MarkRunningIndex();
    const MineTitleEntry* e = MineTitleEntryOf(index);
    if (!e || !e->titles || e->titleCount == 0) return;
    mineCount_ = e->titleCount;
    // A copy, so the marks and tips do not depend on the title table after the build.
    mines_.assign(e->titles, e->titles + mineCount_);
    // A blank entry after the last title, not included in mineCount_; loops over titles must go by
    // mineCount_ and not by size().
    mines_.push_back(ext_info_title{});
    for (ext_info_title& t : mines_) t.title[sizeof t.title - 1] = '\0';
    std::vector<std::uint32_t> dates;
    for (int k = 0; k < mineCount_; ++k) {
        const std::uint32_t d = mines_[static_cast<std::size_t>(k)].date;  // a packed field: copied
        dates.push_back(d);
    }
    const kmarks::MineMarks placed = kmarks::PlaceMines(dates, barDates, barCount_);
    for (int i = 0; i < barCount_; ++i) {
        barMark_[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(placed.mark[static_cast<std::size_t>(i)]);
        // The count is capped at 32767, the largest value its 16-bit slot can hold.
        barCount16_[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::min(placed.count[static_cast<std::size_t>(i)], 0x7FFF));
    }
}

void InfoMineTip::BuildDeals(const std::uint32_t* barDates, const BarRecord*) {
    std::vector<TradeDealRecord> all(kMaxDeals);
    int n = 0;
    // Asks for all deals from the first bar's date to the data date. barDates[0] exists because
    // Build returns early when there are no bars.
    QueryTradeDeals(static_cast<int>(barDates[0]), g_DataDate, &n, all.data(), kMaxDeals);
    n = std::clamp(n, 0, kMaxDeals);
    // The account's deals of this instrument only.
    for (int k = 0; k < n; ++k) {
        const TradeDealRecord& d = all[static_cast<std::size_t>(k)];
        if (TradeText(d.code, sizeof d.code) == instrument_->code) deals_.push_back(d);
    }
    for (int i = barCount_ - 1; i >= 0; --i) {
        const auto bar = static_cast<std::size_t>(i);
        bool buys = false, sells = false;
        for (std::size_t k = 0; k < deals_.size(); ++k) {
            const TradeDealRecord& d = deals_[k];
            const std::uint32_t date = static_cast<std::uint32_t>(d.year * 10000 + d.month * 100 + d.day);
            if (date != barDates[i]) continue;
            // The first deal of the day becomes the mark, an index into the filtered deals_ and
            // not into all; TipOf lists from there on.
            if (barCount16_[bar]++ == 0) barMark_[bar] = static_cast<std::int16_t>(k);
            (d.side == 0 ? buys : sells) = true;
        }
        // 2 for buys and sells on one day, 1 for buys only, -1 for sells only; Draw chooses its
        // image by these values.
        if (barCount16_[bar] > 0) barFlag_[bar] = static_cast<std::int16_t>(buys && sells ? 2 : (buys ? 1 : -1));
    }
}

void InfoMineTip::BuildSignals(const std::uint32_t* barDates) {
    if (!g_pStockEventTable) return;
    std::vector<StockEventRecord> all(kMaxSignals);
    const int n = std::clamp(g_pStockEventTable->GetSignalsOfStock(instrument_, all.data(), kMaxSignals), 0, kMaxSignals);
    if (n > 0) g_HasDecisionSignals = 1;
    // The switches as they are now. Turning on a strategy later shows its records only after
    // another Build.
    const bool shown[3] = {SwitchOn(9), SwitchOn(10), SwitchOn(11)};
    // Records of a strategy switched off are left out of this build.
    for (int k = 0; k < n; ++k) {
        const StockEventRecord& r = all[static_cast<std::size_t>(k)];
        // The marks index signals_, so the filtering has to be done before the placing.
        // PlaceSignals tests the same switches again and drops nothing more for them.
        if (r.type >= 1 && r.type <= 3 && shown[r.type - 1]) signals_.push_back(r);
    }
    const kmarks::SignalMarks placed = kmarks::PlaceSignals(signals_, barDates, barCount_, shown);
    for (int i = 0; i < barCount_; ++i) {
        barMark_[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(placed.mark[static_cast<std::size_t>(i)]);
        barFlag_[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(placed.flag[static_cast<std::size_t>(i)]);
    }
}

void InfoMineTip::Draw(plat::Dc* dc) {
    if (!dc || !owner_ || !Shown()) return;
    const int first = owner_->MarkFirstVisible();
    const int visible = owner_->MarkVisibleCount();
    const auto kindWord = static_cast<std::int16_t>(kind_);
    for (int v = 0; v < visible; ++v) {
        // v counts the visible columns and goes to the owner's position calls; bar is the index
        // into the data and goes to MarkOf and its relatives.
        const int bar = first + v;
        if (MarkOf(bar) < 0) continue;
        const int x = owner_->MarkBarX(v);
        int icon = 0;
        switch (kind_) {
        case kMines: icon = CountAt(bar) >= 2 ? kIconMines : kIconMine; break;
        case kSplits:
        case kFunds: icon = kIconSplitMark; break;
        case kDiary: icon = kIconDiaryMark; break;
        case kRenames: icon = kIconRenameMark; break;
        case kDeals: {
            const int flag = FlagAt(bar);
            // Image 10 for a day with both sides, 2 for buys and 3 for sells.
            const int image = flag == 2 ? 10 : (flag == 1 ? 2 : 3);
            const int y = owner_->GetMineIconY(kindWord, v, FALSE);
            TradeMarkImages().Draw(*dc, image, plat::Point{x - 4, y + 20}, plat::ILD_TRANSPARENT);
            // Deals and signals come from image lists with their own offsets, so they skip the
            // shared icon drawing after the switch.
            continue;
        }
        case kSignals: {
            const int code = SignalCode(bar);
            // Codes count from 1 and images from 0, so code 7 takes image 6; a code without an
            // image draws nothing.
            if (code < 1 || code > kSignalMarkImages) continue;
            const int y = owner_->GetMineIconY(kindWord, v, SignalAbove(code) ? FALSE : TRUE);
            SignalMarkImages().Draw(*dc, code - 1, plat::Point{x - 2, y + 27}, plat::ILD_TRANSPARENT);
            continue;
        }
        default: continue;
        }
        if (const plat::Icon* i = EventMarkIcon(icon)) dc->DrawIcon(x - 16, owner_->GetMineIconY(kindWord, v, FALSE), *i);
    }
}

// Answers TRUE and fills text only when a bar in first..last has a mark, y lies in its band and
// the tip is not empty; otherwise text is left as it was.
BOOL InfoMineTip::GetTipText(int y, int first, int last, const BarRecord*, std::string* text) {
    if (!text || !owner_ || !Shown()) return FALSE;
    const auto kindWord = static_cast<std::int16_t>(kind_);
    // One position can cover several bars. With marks on bars 11 and 13 of 10..14, these kinds
    // answer for 13 and the others for 11.
    const bool lastOfRange = kind_ == kSplits || kind_ == kRenames || kind_ == kFunds || kind_ == kSignals;
    int bar = -1;
    for (int b = first; b <= last; ++b)
        if (MarkOf(b) >= 0) {
            bar = b;
            if (!lastOfRange) break;
        }
    if (bar < 0) return FALSE;
    int top = 0, bottom = 0;
    if (kind_ == kSignals) {
        owner_->GetMineTipBand(kindWord, &top, &bottom, bar, SignalAbove(SignalCode(bar)) ? FALSE : TRUE);
    } else {
        owner_->GetMineTipBand(kindWord, &top, &bottom, bar, FALSE);
        // For these kinds the band reaches 18 units further up than the owner's answer.
        if (kind_ != kMines && kind_ != kDeals) top -= 18;
    }
    if (y < top || y > bottom) return FALSE;
    std::string tip = TipOf(bar);
    // Happens for splits when none of the bar's records has a category with a paragraph.
    if (tip.empty()) return FALSE;
    *text = std::move(tip);
    return TRUE;
}

// Needs a bar that has a mark, which GetTipText makes sure of: the date and the records are
// indexed here without a further check.
std::string InfoMineTip::TipOf(int bar) const {
    const int mark = MarkOf(bar);
    const std::uint32_t barDate = barDates_[static_cast<std::size_t>(bar)];
    switch (kind_) {
    case kSplits: {
        const bool fund = instrument_ && kmarks::IsFundCash(instrument_->code, instrument_->prevClose);
        return kmarks::GbbqTip(splits_, mark, barDate, fund);
    }
    case kMines: {
        std::vector<std::string> titles;
        const int count = CountAt(bar);
        // The titles taken by the bar are the newest-first run from its mark.
        std::vector<int> order;
        for (int k = 0; k < mineCount_; ++k) order.push_back(k);
        // The same stable newest-first order as in PlaceMines. The bar's titles are then the
        // CountAt(bar) entries from its mark on; a different order would list titles of other
        // bars.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return mines_[static_cast<std::size_t>(a)].date > mines_[static_cast<std::size_t>(b)].date;
        });
        const auto at = std::find(order.begin(), order.end(), mark);
        for (auto it = at; it != order.end() && static_cast<int>(titles.size()) < count; ++it) {
            const ext_info_title& t = mines_[static_cast<std::size_t>(*it)];
            titles.push_back(Text(t.title, sizeof t.title));
        }
        return kmarks::MineTip(titles);
    }
    case kDiary: {
        const ext_ggbw_title& m = diary_[static_cast<std::size_t>(mark)];
        // The same cap as in BuildDiary. The heading shows the capped date, and entries pulled
        // back to the data date are listed together with those written on it.
        const std::uint32_t cap = g_DataDate > 0 ? static_cast<std::uint32_t>(g_DataDate) : 0xFFFFFFFFu;
        const std::uint32_t markDate = m.date;
        const std::uint32_t date = std::min(markDate, cap);
        const int wd = GetWeekday(static_cast<int>(date));
        std::string tip = Format("%s%4d/%02d/%02d/%s", "投资日记:", Y(date), M(date), D(date), kWeekdays[std::clamp(wd, 0, 6)]);
        for (int k = static_cast<int>(diary_.size()) - 1; k >= 0; --k) {
            const ext_ggbw_title& d = diary_[static_cast<std::size_t>(k)];
            const std::uint32_t recorded = d.date;
            // Compares with the marked entry's date, not the bar's: a bar that covers several days
            // lists only the entries of that one day.
            if (std::min(recorded, cap) == date) tip += "\r\n" + Text(d.text, sizeof d.text);
        }
        return tip;
    }
    case kRenames: {
        const ProfileRecord& r = renames_[static_cast<std::size_t>(mark)];
        // A record holds only the former name. The new one is the former name of the next record,
        // or the instrument's present name for the last: of three records, the first takes its new
        // name from the second.
        const bool newest = mark + 1 >= static_cast<int>(renames_.size());
        const std::string next = newest ? (instrument_ ? Text(instrument_->name, sizeof instrument_->name) : std::string())
                                        : RenameFormer(renames_[static_cast<std::size_t>(mark) + 1]);
        return kmarks::RenameTip(RenameDate(r), RenameFormer(r), next, RenameReason(r));
    }
    case kFunds: {
        const ExtDividendRecord& r = funds_[static_cast<std::size_t>(mark)];
        const auto d = static_cast<std::uint32_t>(r.date);
        return Format("%04d/%02d/%02d\n%s", Y(d), M(d), D(d), Text(r.text, sizeof r.text).c_str());
    }
    case kDeals: {
        std::string tip = "历史成交:";
        int shown = 0;
        const int decimals = GetPriceDecimals(instrument_);
        for (std::size_t k = static_cast<std::size_t>(mark); k < deals_.size(); ++k) {
            const TradeDealRecord& d = deals_[k];
            // Deals of other days may lie between those of this bar, so they are skipped and do
            // not end the loop.
            if (static_cast<std::uint32_t>(d.year * 10000 + d.month * 100 + d.day) != barDate) continue;
            // The dots appear only when a tenth deal of the day is found; exactly nine are listed
            // without them.
            if (shown == kTipDeals) {
                tip += "\r\n........";
                break;
            }
            char price[32];
            // The decimals are kept within 0 to 6 before they serve as the precision.
            std::snprintf(price, sizeof price, "%.*f", std::clamp(decimals, 0, 6), d.price);
            tip += Format("\n[%s]%s[%s](%04d/%02d/%02d %02d:%02d):%s %d",
                          MaskAccount(TradeText(d.account, sizeof d.account)).c_str(), price,
                          TradeText(d.kindName, sizeof d.kindName).c_str(), d.year, d.month, d.day, d.hour, d.minute,
                          d.side == 0 ? "买入" : "卖出", d.quantity);
            ++shown;
        }
        return tip;
    }
    case kSignals: {
        // The same date and kind tests as in PlaceSignals, on records already filtered by
        // strategy, so the list agrees with the flag that decides between a single tip and a list.
        std::vector<StockEventRecord> ofDate;
        for (const StockEventRecord& r : signals_)
            if (r.date == barDate && (r.kind == 1 || r.kind == 2)) ofDate.push_back(r);
        return kmarks::SignalTip(ofDate, SignalCode(bar));
    }
    default: return {};
    }
}

// Only mines and diary entries open a window; the other kinds return without doing anything, as
// does a missing callback.
void InfoMineTip::Open(HWND pane, int selected) {
    if (!instrument_) return;
    const auto& show = GetInfoMineCalls().showFunc;
    if (!show) return;
    // Passes mineCount_, so the blank last entry is not counted, and a null pointer instead of an
    // empty list.
    if (kind_ == kMines)
        show(pane, 1, 1, 0, instrument_->market, instrument_->code, mineCount_, mineCount_ ? mines_.data() : nullptr,
             nullptr, selected, 0);
    else if (kind_ == kDiary)
        show(pane, 3, 0, 0, instrument_->market, instrument_->code, static_cast<int>(diary_.size()), nullptr,
             diary_.empty() ? nullptr : diary_.data(), selected, 0);
}
