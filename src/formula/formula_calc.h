#pragma once
// The contract between the charts and the formula engine: the one calculation
// object of the UI thread, how bars reach the engine, how an output line is laid
// out, and the fields of a formula record that the charts read. The intraday
// indicator pane and the K-line unit both compute through it:
//
//   1. engine bars: ConvertToCalcData (bars -> 35-byte CalcBarRecord);
//   2. feed:    g_pFormulaCalcData->SetData(code, market, period, records, count, adjust, 0)
//               (the K-line passes the low byte of the adjustment kind; the
//               intraday pane period 7 and adjust 0);
//   3. compute: g_pFormulaCalcData->CalculateEx(type, number, lines, kCalcLineSlots, nullptr, 0);
//               a result of kCalcFailed (65535 as 16 bits) is a failure and leaves
//               the lines as they were;
//   4. lines:   AllocLine(capacity) / FreeLine, always on g_pFormulaCalcData.
//
// Output lines. AllocLine(capacity) gives 6·capacity + 1 floats, all missing
// (four bytes 0xF8). For N bars computed (N <= capacity) a plain output fills
// entries 0..N−1. An output of a drawing function fills six rows of N values,
// row r at r·N, and puts its drawing code 1..11 at entry 6·N (any other value
// there means a plain output); so reads at N + i, 2N + i .. 5N + i and 6N stay
// inside the line for every N up to the capacity.
//
// Records (calc::tag_INDEXINFO, 2840 bytes): kind byte +2, flags +68, parameter
// values params[p].value[set] from +105 + 80·p, output count +1353, output
// descriptors (name, style, colour, width) from +1354, display bytes +2828,
// state +2836. The charts read the reference lines and fixed axis values through
// CMainCalcInterface::GetReferenceLines / GetFixedAxisValues.
//
// Values the painters turn into numbers (icon and text numbers, colours,
// fractions, positions) go through the checked conversions below: a missing,
// infinite or out-of-range float is "no value", never an undefined conversion.
// Texts of the drawing functions come from "PriText.dat" of the user folder
// (OutputTextFile), pictures from its "signals" folder (LoadSignalPicture).
//
// Later users extend this header: it is the only place the charts learn the
// engine's layout from.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/bar_records.h"
#include "core/records.h"
#include "formula/formula_engine.h"
#include "libs/calc/calc_interface.h"
#include "libs/calc/calc_records.h"
#include "platform/types.h"

namespace plat {
class Bitmap;
}

// The calculation object of the UI thread, made by FormulaEngineInit beside
// g_pFormulaCalc and deleted by FormulaEngineExit; null while there is no engine.
extern calc::CCalcBase* g_pFormulaCalcData;

namespace fcalc {

// Line pointers handed to CalculateEx; an output beyond them is not written.
inline constexpr int kCalcLineSlots = 50;
// CalculateEx's failure as the callers test it (16 bits).
inline constexpr std::uint16_t kCalcFailed = 0xFFFF;
inline bool CalcFailed(short result) { return static_cast<std::uint16_t>(result) == kCalcFailed; }

// Floats of a line allocated for `capacity` bars.
constexpr std::size_t LineFloats(int capacity) { return 6 * static_cast<std::size_t>(capacity) + 1; }
// The drawing code of an output line computed over n bars: entry 6·n when it
// holds 0..9999, else 0 (a plain output). The line must have room for n bars.
int LineDrawCode(const float* line, int n);

// The record offsets the charts rely on.
static_assert(offsetof(calc::tag_INDEXINFO, type) == 2);
static_assert(offsetof(calc::tag_INDEXINFO, flags) == 68);
static_assert(offsetof(calc::tag_INDEXINFO, params) + offsetof(calc::tag_INDEXPARAM, value) == 105);
static_assert(sizeof(calc::tag_INDEXPARAM) == 80);
static_assert(offsetof(calc::tag_INDEXINFO, lineCount) == 1353);
static_assert(offsetof(calc::tag_INDEXINFO, lines) == 1354);
static_assert(offsetof(calc::tag_INDEXINFO, display) == 2828);
static_assert(offsetof(calc::tag_INDEXINFO, state) == 2836);

// ---- Values of drawing functions -------------------------------------------------

// A value that is there: not the missing pattern and finite.
inline bool IsPresent(float v) { return !calc::IsMissingFloat(v) && std::isfinite(v); }
// v truncated toward zero; false for a value that is not present or does not
// fit an int.
bool TruncToInt(double v, int* out);
// The nearest whole number, trunc(v + 0.5) (the painters' rounding); false as TruncToInt.
bool NearestInt(double v, int* out);
// A colour word of a drawing function (0x00BBGGRR): false unless 0..0xFFFFFF.
bool OutputColour(double v, COLORREF* out);

// The text table "PriText.dat" of the user folder: record k (251 bytes) at byte
// 251·k holds a NUL-terminated text of at most 250 GBK bytes. Opened for reading
// once per painting call.
class OutputTextFile {
public:
    static constexpr int kRecordSize = 251;
    static constexpr int kTextBytes = 250;
    OutputTextFile();  // opens g_HomePath + "PriText.dat"
    ~OutputTextFile();
    OutputTextFile(const OutputTextFile&) = delete;
    OutputTextFile& operator=(const OutputTextFile&) = delete;
    bool IsOpen() const { return file_ != nullptr; }
    // Text k in UTF-8: what the read returned up to its first NUL; empty for
    // k < 0, a record starting past the file's end, or a closed file.
    std::string Text(long long k);

private:
    std::FILE* file_ = nullptr;
    long long size_ = 0;
};

// Largest picture file and image side a formula's picture may have.
inline constexpr long long kMaxSignalFileBytes = 16LL * 1024 * 1024;
inline constexpr int kMaxSignalPictureSide = 4096;
// Loads "signals\" + name + ".bmp" of the user folder (a text of PriText.dat, UTF-8).
// Only a plain file name inside the folder, a file of at most 16 MB holding a BMP
// or PNG image of at most 4096 x 4096 is read; false (bmp untouched) otherwise.
bool LoadSignalPicture(const std::string& name, plat::Bitmap* bmp);

}  // namespace fcalc

// Bars in the engine's layout: day-based periods split YYYYMMDD into year, month
// and day; minute periods unpack the day part ((year − 2004)·2048 + month·100 +
// day) and the minute of day into hour and minute. Volumes are GetBarVolume's
// (the large-volume form multiplied out); index bars keep their two counts.
// `timeLimit` (7 bytes, may be null) is not used: the callers pass zeros.
// Returns the records written (count, or 0 for null arrays or count <= 0).
int ConvertToCalcData(const InstrumentRecord* r, int market, int period, const BarRecord* bars,
                      calc::CalcBarRecord* out, int count, const std::uint8_t* timeLimit);

// The current quote in the engine's layout: kind 102 the long form (161 bytes,
// cleared first), kind 104 the short form (103 bytes; bytes it does not write
// keep the caller's content). 1 written; 0 for null pointers or another kind.
int ConvertQuoteToCalcData(const InstrumentRecord* r, int kind, const QuoteRecord* q, std::uint8_t* out);
// The finance record of an instrument (201 bytes, cleared first); `quote` (may be
// null) gives a warrant's figures. 1 written; 0 for null pointers.
int ConvertFinanceToCalcData(const InstrumentRecord* r, const QuoteRecord* quote, std::uint8_t* out);
// Merges bars by the direction of their closes in place: a bar joins the last
// merged bar while the closes keep their direction (an unchanged close always
// joins). Returns the merged count, 0 for count < 1 or null bars.
int MergeBarsByDirection(int count, BarRecord* bars);
