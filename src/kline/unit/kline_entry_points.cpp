/*
 * Keeps the table of functions through which the K-line unit calls painters, and fills it at first
 * with recorders that draw nothing and note their arguments. The unit fetches the table by
 * reference and calls its entries while painting; a recorder turns such a call into a
 * KLineEntryCall and hands it to a bounded list. Table and list are separate function-level
 * statics, so resetting one leaves the other as it is. Callers that want a fresh record clear the
 * list first, then paint, then read it back.
 */
#include "kline/unit/kline_entry_points.h"

#include <cstring>

#include "kline/unit/bar_data_wnd.h"

namespace {

struct Record {
    std::vector<KLineEntryCall> calls;
    std::size_t dropped = 0;
};

Record& TheRecord() {
    static Record r;
    return r;
}

void Keep(const KLineEntryCall& call) {
    Record& r = TheRecord();
    // When the list is full the earliest calls stay and later ones are just counted, which bounds
    // memory however often the chart is painted.
    if (r.calls.size() < kMaxRecordedCalls)
        r.calls.push_back(call);
    else
        ++r.dropped;
}

// A position that does not apply stays -1. The record keeps the name pointer and the unit's
// address, so names need static storage and the unit must not be used through the record after it
// is destroyed.
KLineEntryCall Call(const char* name, const FXT_UNIT& unit, int pane = -1, int instance = -1, int line = -1) {
    KLineEntryCall c;
    c.name = name;
    c.unit = &unit;
    c.pane = pane;
    c.instance = instance;
    c.line = line;
    return c;
}

// One recorder per name: a line painter keeps pane, instance, line, colour and width.
template <const char* Name>
void RecordLine(FXT_UNIT& unit, plat::Dc&, int pane, int instance, int line, COLORREF colour, int width) {
    KLineEntryCall c = Call(Name, unit, pane, instance, line);
    c.colour = colour;
    c.width = width;
    Keep(c);
}

template <const char* Name>
void RecordInstance(FXT_UNIT& unit, plat::Dc&, int pane, int instance) {
    Keep(Call(Name, unit, pane, instance));
}

// These are named arrays because a string literal cannot be a template argument. Each name yields
// its own recorder function.
constexpr char kVolumeSticks[] = "DrawVolumeSticks", kColorSticks[] = "DrawColorSticks", kSticks[] = "DrawSticks",
               kLineSticks[] = "DrawLineSticks", kCircleDots[] = "DrawCircleDots", kCrossDots[] = "DrawCrossDots",
               kPointDots[] = "DrawPointDots";
constexpr char kCandles[] = "DrawOutputCandles", kStickLines[] = "DrawStickLines", kIcons[] = "DrawOutputIcons",
               kPriceTexts[] = "DrawPriceTexts", kBand[] = "DrawBand", kPriceNumbers[] = "DrawPriceNumbers",
               kPlacedTexts[] = "DrawPlacedTexts", kPlacedNumbers[] = "DrawPlacedNumbers",
               kPriceBitmaps[] = "DrawPriceBitmaps", kPaneBackground[] = "DrawPaneBackground",
               kPlacedBox[] = "DrawPlacedBox";
constexpr char kSpecialChart[] = "DrawSpecialChart", kPucuTrack[] = "DrawPucuTrack", kSarDots[] = "DrawSarDots";

KLineEntryPoints Recorders() {
    // The braces set every entry to null first, so one not assigned below, such as
    // drawFunction[0], must be tested before use.
    KLineEntryPoints e{};
    // The lambda captures nothing; all it needs comes in as arguments or from the shared list.
    e.drawKLines = [](FXT_UNIT& unit, plat::Dc&, int pane, int instance, int kind, int target, std::uint8_t penBound,
                      std::uint8_t brushBound) {
        KLineEntryCall c = Call("DrawKLines", unit, pane, instance);
        c.arg1 = kind;
        c.arg2 = target;
        c.arg3 = penBound;
        c.arg4 = brushBound;
        Keep(c);
    };
    e.drawRangeMarkers = [](FXT_UNIT& unit, plat::Dc&, BOOL local) {
        KLineEntryCall c = Call("DrawRangeMarkers", unit);
        c.arg1 = local ? 1 : 0;
        Keep(c);
    };
    e.drawOutputCurve = [](FXT_UNIT& unit, plat::Dc&, int pane, int instance, int line, COLORREF colour, int width,
                           BOOL dotted) {
        KLineEntryCall c = Call("DrawOutputCurve", unit, pane, instance, line);
        c.colour = colour;
        c.width = width;
        c.arg1 = dotted ? 1 : 0;
        Keep(c);
    };
    e.drawVolumeSticks = RecordLine<kVolumeSticks>;
    e.drawColorSticks = RecordLine<kColorSticks>;
    e.drawSticks = RecordLine<kSticks>;
    e.drawLineSticks = RecordLine<kLineSticks>;
    e.drawCircleDots = RecordLine<kCircleDots>;
    e.drawCrossDots = RecordLine<kCrossDots>;
    e.drawPointDots = RecordLine<kPointDots>;
    e.drawFunction[1] = RecordLine<kCandles>;
    e.drawFunction[2] = RecordLine<kStickLines>;
    e.drawFunction[3] = RecordLine<kIcons>;
    e.drawFunction[4] = RecordLine<kPriceTexts>;
    e.drawFunction[5] = RecordLine<kBand>;
    e.drawFunction[6] = RecordLine<kPriceNumbers>;
    e.drawFunction[7] = RecordLine<kPlacedTexts>;
    e.drawFunction[8] = RecordLine<kPlacedNumbers>;
    e.drawFunction[9] = RecordLine<kPriceBitmaps>;
    e.drawFunction[10] = RecordLine<kPaneBackground>;
    e.drawFunction[11] = RecordLine<kPlacedBox>;
    e.drawSpecialChart = RecordInstance<kSpecialChart>;
    e.drawPucuTrack = RecordInstance<kPucuTrack>;
    e.drawSarDots = RecordInstance<kSarDots>;
    e.paintUserLines = [](FXT_UNIT& unit, plat::Dc&) { Keep(Call("PaintUserLines", unit)); };
    // This entry is a real creator function and leaves no trace in the record.
    e.createDataWnd = CreateStandInDataWnd;
    return e;
}

KLineEntryPoints& Table() {
    static KLineEntryPoints t = Recorders();
    return t;
}

}  // namespace

// The reference gives access to the live table, so replacing an entry takes effect at the next
// call made through it.
KLineEntryPoints& GetKLineEntryPoints() { return Table(); }

// The table is overwritten in place, so references obtained earlier remain valid and see the
// recorders again.
void ResetKLineEntryPoints() { Table() = Recorders(); }

// This is the live list: later recordings and clearing change it under the caller. The overload
// taking a name returns a copy instead.
const std::vector<KLineEntryCall>& RecordedKLineCalls() { return TheRecord().calls; }

std::size_t DroppedKLineCalls() { return TheRecord().dropped; }

void ClearRecordedKLineCalls() {
    TheRecord().calls.clear();
    // The count is cleared with the list, so it refers to the same stretch of recording.
    TheRecord().dropped = 0;
}

std::vector<KLineEntryCall> RecordedKLineCalls(const char* name) {
    std::vector<KLineEntryCall> out;
    // Names are compared by content, so a caller's own string matches. The order of the calls is
    // kept, and dropped calls cannot appear.
    for (const KLineEntryCall& c : TheRecord().calls)
        if (std::strcmp(c.name, name) == 0) out.push_back(c);
    return out;
}
