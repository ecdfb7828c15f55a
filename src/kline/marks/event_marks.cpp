/*
 * Puts dated records on a chart's bars and words the tips for them. PlaceDated, PlaceMines and
 * PlaceSignals take bar dates in ascending order and answer vectors one longer than the bar count,
 * with -1 for a bar without a mark and otherwise an index into the caller's records. The tip
 * functions turn those records into UTF-8 text; GbbqTip starts at the index PlaceDated gave, and
 * SignalTip needs the flag from PlaceSignals. Nothing is kept between calls.
 */
#include "kline/marks/event_marks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace kmarks {
namespace {

// snprintf answers the length the full text would have, so the clamp cuts long text to the 511
// bytes really written and turns an error (negative) into an empty string.
std::string Format(const char* fmt, auto... args) {
    char buf[512];
    const int n = std::snprintf(buf, sizeof buf, fmt, args...);
    return std::string(buf, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof buf) - 1)));
}

// Split a YYYYMMDD number by its digits: 20240315 gives 2024, 3 and 15.
int Y(std::uint32_t d) { return static_cast<int>(d / 10000); }
int M(std::uint32_t d) { return static_cast<int>(d / 100 % 100); }
int D(std::uint32_t d) { return static_cast<int>(d % 100); }

constexpr int kMineTipTitles = 8;
// Amounts at or below this count as absent, and their line is left out of a category 1 paragraph.
constexpr float kPresent = 0.0001f;

std::string ShareChange(const char* head, const GbbqRecord& r) {
    return Format("%s%04d/%02d/%02d\n上市前流通股本%5.3f万股\n上市前总股本%5.3f万股\n上市后流通股本%5.3f万股\n上市后总股本%5.3f万股",
                  head, Y(r.date), M(r.date), D(r.date), double{r.v1}, double{r.v2}, double{r.v3}, double{r.v4});
}

// One record as a paragraph; v1 to v4 change meaning with the category. A category without a case
// gives an empty string, which GbbqTip skips.
std::string GbbqParagraph(const GbbqRecord& r, bool fundCash) {
    const double v1 = r.v1, v2 = r.v2, v3 = r.v3, v4 = r.v4;
    const int y = Y(r.date), m = M(r.date), d = D(r.date);
    switch (r.category) {
    case 1: {
        std::string s = Format("除权,除息:%04d/%02d/%02d", y, m, d);
        // The presence test uses the stored amount and only the printed one is scaled: with
        // fundCash, 12.5 is shown as 0.125.
        if (r.v1 > kPresent) s += Format("\n每10股派现金%5.3f元", fundCash ? v1 * 0.01 : v1);
        if (r.v2 > kPresent) s += Format("\n每股配股价%5.3f元", v2);
        if (r.v3 > kPresent) s += Format("\n每10股送转股比例%5.3f股", v3);
        if (r.v4 > kPresent) s += Format("\n每10股配股比例%5.3f股", v4);
        return s;
    }
    case 2: return ShareChange("送配股上市:", r);
    case 3: return ShareChange("非流通股上市:", r);
    case 5: return ShareChange("股本变化:", r);
    case 6: return Format("增发新股:%04d/%02d/%02d\n增发价格%5.3f元\n增发额度%5.3f股", y, m, d, v2, v3);
    case 7:
        return Format("回购:%04d/%02d/%02d\n回购前流通股本%5.3f万股\n回购前总股本%5.3f万股\n回购后流通股本%5.3f万股\n回购后总股本%5.3f万股",
                      y, m, d, v1, v2, v3, v4);
    case 8: return ShareChange("增发新股上市:", r);
    case 9: return ShareChange("转配股上市:", r);
    case 10: return ShareChange("可转债上市:", r);
    case 11: return Format("流通股扩股:%04d/%02d/%02d\n扩股比例:%.3f倍", y, m, d, v3);
    case 12: return Format("非流通股缩股:%04d/%02d/%02d\n缩股比例:%.3f倍", y, m, d, v3);
    // Here v3 is the number of warrants and v1 the exercise price, so the arguments run against
    // the field order.
    case 13: return Format("送认购权证:%04d/%02d/%02d\n每10股送:%.3f份\n行权价:%.3f", y, m, d, v3, v1);
    case 14: return Format("送认沽权证:%04d/%02d/%02d\n每10股送:%.3f份\n行权价:%.3f", y, m, d, v3, v1);
    default: return {};
    }
}

}  // namespace

std::vector<int> PlaceDated(const std::vector<std::uint32_t>& recordDates, const std::uint32_t* barDates,
                            int barCount) {
    std::vector<int> mark(static_cast<std::size_t>(std::max(barCount, 0)) + 1, -1);
    if (!barDates || barCount <= 0) return mark;
    std::size_t from = 0;
    for (int i = 0; i < barCount; ++i) {
        for (std::size_t k = from; k < recordDates.size(); ++k) {
            const std::uint32_t d = recordDates[k];
            // The interval is open on the left, so a date falls on one bar only. With bars
            // 20240105 and 20240108, a record of 20240106 goes to the second; one dated before bar
            // 0 gets no mark.
            const bool hit = i == 0 ? d == barDates[0] : (barDates[i - 1] < d && d <= barDates[i]);
            if (hit) {
                mark[static_cast<std::size_t>(i)] = static_cast<int>(k);
                // Records ahead of k are not looked at again, which relies on ascending dates.
                // Record k itself cannot hit the next bar, since its date is not after this one.
                from = k;
                break;
            }
        }
    }
    return mark;
}

MineMarks PlaceMines(const std::vector<std::uint32_t>& titleDates, const std::uint32_t* barDates, int barCount) {
    MineMarks out;
    out.mark.assign(static_cast<std::size_t>(std::max(barCount, 0)) + 1, -1);
    out.count.assign(out.mark.size(), 0);
    if (!barDates || barCount <= 0) return out;
    std::vector<int> order(titleDates.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so titles of one date keep their file order. InfoMineTip::TipOf repeats this sort to
    // find a bar's titles again; the two must stay the same.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return titleDates[a] > titleDates[b]; });
    std::size_t next = 0;
    for (int i = barCount - 1; i >= 0 && next < order.size(); --i) {
        const auto bar = static_cast<std::size_t>(i);
        // A title goes to the latest bar not after it, the opposite of PlaceDated. With bars
        // 20240105 and 20240108, titles of 20240110 and 20240108 go to the second bar and one of
        // 20240106 to the first. Titles older than bar 0 stay untaken.
        while (next < order.size() && titleDates[static_cast<std::size_t>(order[next])] >= barDates[i]) {
            if (out.count[bar]++ == 0) out.mark[bar] = order[next];
            ++next;
        }
    }
    return out;
}

SignalMarks PlaceSignals(const std::vector<StockEventRecord>& records, const std::uint32_t* barDates, int barCount,
                         const bool strategyShown[3]) {
    SignalMarks out;
    out.mark.assign(static_cast<std::size_t>(std::max(barCount, 0)) + 1, -1);
    out.flag.assign(out.mark.size(), 0);
    if (!barDates || barCount <= 0) return out;
    for (int i = 0; i < barCount; ++i) {
        const auto bar = static_cast<std::size_t>(i);
        int first = 0, n = 0;
        bool mixed = false;
        for (std::size_t k = 0; k < records.size(); ++k) {
            const StockEventRecord& r = records[k];
            const int strategy = r.type;
            // The range test must come first, as strategy - 1 indexes the three switches.
            if (strategy < 1 || strategy > 3 || !strategyShown[strategy - 1]) continue;
            if (r.date != barDates[i] || (r.kind != 1 && r.kind != 2)) continue;
            // Buys are odd and sells even: strategy 2 with kind 1 gives 3, strategy 3 with kind 2
            // gives 6. The parity tests below depend on this.
            const int code = r.kind + 2 * (strategy - 1);
            out.mark[bar] = static_cast<int>(k);
            if (n++ == 0) first = code;
            else if ((code & 1) != (first & 1)) mixed = true;
        }
        // A lone signal keeps its own code, 1 to 6. Codes 1 and 3 together give 8, 2 and 6 give 9,
        // 1 and 4 give 7.
        if (n == 1) out.flag[bar] = first;
        else if (n > 1) out.flag[bar] = mixed ? 7 : ((first & 1) ? 8 : 9);
    }
    return out;
}

bool IsFundCash(const char* code, float prevClose) {
    if (!code || prevClose <= 50.0f) return false;
    // code[1] is read only after code[0] proved to be '5', so an empty code is not read past its
    // terminator.
    const bool fund = std::strncmp(code, "1599", 4) == 0 || std::strncmp(code, "16", 2) == 0 ||
                      (code[0] == '5' && code[1] != '0');
    return fund;
}

std::string GbbqTip(const std::vector<GbbqRecord>& records, int first, std::uint32_t barDate, bool fundCash) {
    std::string text;
    bool any = false;
    // A negative first (no mark) ends the loop at once and leaves the text empty.
    for (std::size_t k = static_cast<std::size_t>(std::max(first, 0)); first >= 0 && k < records.size(); ++k) {
        // Stops at the first later record, so the records have to be in ascending date order.
        if (records[k].date > barDate) break;
        const std::string p = GbbqParagraph(records[k], fundCash);
        if (p.empty()) continue;
        text += any ? "\r\n\r\n" : "权息资料变动\n";
        text += p;
        any = true;
    }
    return text;
}

std::string MineTip(const std::vector<std::string>& titles) {
    if (titles.empty()) return {};
    std::string text = "历史信息地雷(双击标记进入查看)\n" + titles[0];
    for (std::size_t i = 1; i < titles.size() && i < kMineTipTitles; ++i) text += "\n" + titles[i];
    // The dots need the whole list: nine titles show eight and the dots, exactly eight show none.
    if (titles.size() > kMineTipTitles) text += "\r\n........";
    return text;
}

std::string SignalTip(const std::vector<StockEventRecord>& shownOfDate, int flag) {
    auto side = [](const StockEventRecord& r) { return r.kind == 1 ? "买入信号" : "卖出信号"; };
    if (shownOfDate.empty()) return {};
    // Flags below 7 stand for a single signal, so the front record is the whole tip; 7 to 9 list
    // every record on its own line.
    if (flag < 7) {
        const StockEventRecord& r = shownOfDate.front();
        return Format("%04d/%02d/%02d\n%d号策略\n%s", Y(r.date), M(r.date), D(r.date), int{r.type}, side(r));
    }
    std::string text;
    for (const StockEventRecord& r : shownOfDate)
        text += Format("%04d/%02d/%02d,%d号策略,%s", Y(r.date), M(r.date), D(r.date), int{r.type}, side(r)) + "\n";
    return text;
}

std::string RenameTip(std::uint32_t date, const std::string& formerName, const std::string& newName,
                      const std::string& reason) {
    std::string text = Format("更名:%04d/%02d/%02d\n旧名:%s\n新名:%s", Y(date), M(date), D(date), formerName.c_str(),
                              newName.c_str());
    // Appended outside Format, so the reason is not subject to its length limit.
    if (!reason.empty()) text += "\n原因:" + reason;
    return text;
}

}  // namespace kmarks
