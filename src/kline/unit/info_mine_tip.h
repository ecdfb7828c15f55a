#pragma once
// The information-mine object of one pseudo-indicator (kinds 31..38) of a K-line
// unit. This is the least form the chart needs: it keeps its kind and owner and
// records what the chart hands it. The information mines and event marks replace
// it with the object that places and paints the marks (same constructor,
// SetBars, Draw, ShowInPane and virtual destructor).
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/bar_records.h"
#include "core/mine_titles.h"
#include "core/records.h"
#include "platform/window.h"

namespace plat {
class Dc;
}
class FXT_UNIT;

class InfoMineTip {
public:
    InfoMineTip(int kind, FXT_UNIT* owner) : kind_(kind), owner_(owner) {}
    virtual ~InfoMineTip() = default;
    InfoMineTip(const InfoMineTip&) = delete;
    InfoMineTip& operator=(const InfoMineTip&) = delete;

    // The chart's bars changed: the marks follow them.
    virtual void SetBars(const InstrumentRecord* instrument, int count, const BarRecord* bars) {
        ++setBarsCalls;
        lastInstrument = instrument;
        lastBarCount = count;
        lastBars = bars;
    }

    // The cached mine titles of the instrument: each title marks the first bar
    // on or after its date (mark number = the title's position); a title after
    // the last bar marks nothing.
    virtual void SetMineTitles(const InstrumentRecord* instrument, const ext_info_title* titles, int count, int barCount,
                               const BarRecord* bars, bool minuteBars) {
        ++setTitlesCalls;
        lastInstrument = instrument;
        titleTexts.clear();
        marks.clear();
        if (!titles || count <= 0) return;
        for (int t = 0; t < count; ++t) {
            titleTexts.emplace_back(titles[t].title, strnlen(titles[t].title, sizeof titles[t].title));
            for (int b = 0; bars && b < barCount; ++b) {
                const std::uint32_t date = minuteBars ? MinuteBarDay(bars[b].date) : bars[b].date;
                if (date >= titles[t].date) {
                    marks.emplace_back(b, t);
                    break;
                }
            }
        }
    }
    // YYYYMMDD of a minute bar's packed date.
    static std::uint32_t MinuteBarDay(std::uint32_t packed) {
        const std::uint32_t day = packed & 0xFFFF;
        return (2004 + day / 2048) * 10000 + day % 2048;
    }

    // The chart paints: the object draws its icons into the chart image
    // (placing them with FXT_UNIT::GetMineIconY).
    virtual void Draw(plat::Dc* dc) {
        ++drawCalls;
        lastDrawDc = dc;
    }
    // Shows the object's titles in a side-pane window (index -1: all of them).
    virtual void ShowInPane(HWND pane, int index) {
        ++showCalls;
        lastPane = pane;
        lastPaneIndex = index;
    }

    // The number of the mark on a bar, -1 none (stand-in: the marks set below).
    virtual int MarkOf(int bar) const {
        for (const auto& [b, number] : marks)
            if (b == bar) return number;
        return -1;
    }
    BOOL HasMark(int bar) const { return MarkOf(bar) >= 0 ? TRUE : FALSE; }
    // The tooltip of the marks of bars first..last at local y into *text.
    virtual BOOL GetTipText(int y, int first, int last, const BarRecord* bars, std::string* text) {
        (void)y;
        (void)bars;
        for (const auto& [b, number] : marks)
            if (b >= first && b <= last && text) {
                *text = tipTexts.empty() ? std::string() : tipTexts.front();
                return text->empty() ? FALSE : TRUE;
            }
        return FALSE;
    }
    // Stand-in marks: bar and number; the tip texts it answers.
    std::vector<std::pair<int, int>> marks;
    std::vector<std::string> tipTexts;

    // The titles SetMineTitles was given (GBK), and how often.
    std::vector<std::string> titleTexts;
    int setTitlesCalls = 0;

    int Kind() const { return kind_; }
    FXT_UNIT* Owner() const { return owner_; }

    // What SetBars was given.
    int setBarsCalls = 0;
    const InstrumentRecord* lastInstrument = nullptr;
    int lastBarCount = 0;
    const BarRecord* lastBars = nullptr;
    // What Draw and ShowInPane were given.
    int drawCalls = 0;
    const plat::Dc* lastDrawDc = nullptr;
    int showCalls = 0;
    HWND lastPane = nullptr;
    int lastPaneIndex = 0;

private:
    int kind_;
    FXT_UNIT* owner_;
};
