#pragma once
// Records exchanged with the formula engine. Packed little-endian layouts: the
// callers read fields by offset and edit parameter values in place.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace calc {

// Formula types of the engine.
enum FormulaType : std::uint8_t {
    kTypeIndicator = 0,  // 技术指标
    kTypeCondition = 1,  // 条件选股
    kTypeTrading = 2,    // 交易系统
    kTypeColorK = 3,     // 五彩K线
};
inline constexpr int kTypeCount = 4;

inline constexpr int kMaxParams = 16;
inline constexpr int kParamSets = 12;      // one per period, display order
inline constexpr int kMaxOutputLines = 52; // entries that fit the record
inline constexpr int kNameBytes = 16;      // line and parameter names, GBK with NUL
inline constexpr int kAcronymBytes = 14;
inline constexpr int kFullNameBytes = 50;
inline constexpr int kMaxRefLines = 16;    // horizontal reference lines of a formula
inline constexpr int kFixedAxisValues = 7;  // fixed labels of the value axis

// Record flag word (+68).
inline constexpr std::uint32_t kFlagMainChart = 0x01;
inline constexpr std::uint32_t kFlagSpecialTable = 0x02;
inline constexpr std::uint32_t kFlagDrawCandles = 0x04;
inline constexpr std::uint32_t kFlagDrawUsBars = 0x08;
inline constexpr std::uint32_t kFlagDrawCloseLine = 0x10;
inline constexpr std::uint32_t kFlagPucu = 0x20;
inline constexpr std::uint32_t kFlagSar = 0x40;

// Record state word (+2836).
inline constexpr std::uint32_t kStateSystem = 0x01;
inline constexpr std::uint32_t kStateDeleted = 0x20;
inline constexpr std::uint32_t kStateNotCompiled = 0x40;
// The formula reads the day statistics (data kind 31): the K-line chart asks the
// host for them. Set by the formula file's DAYSTATS until a function reads kind 31.
inline constexpr std::uint32_t kStateDayStats = 0x80;
inline constexpr std::uint32_t kStateFuture = 0x100;

// Line descriptor values meaning "not set".
inline constexpr std::uint32_t kColorNotSet = 0xFFFFFFFFu;
inline constexpr std::int32_t kWidthNotSet = 0;

// Output line styles the painters read.
enum LineStyle : std::uint32_t {
    kStyleCurve = 0,
    kStyleVolStick = 1,
    kStyleColorStick = 2,
    kStyleStick = 4,
    kStyleLineStick = 5,
    kStyleCircleDot = 6,
    kStyleCrossDot = 7,
    kStylePointDot = 8,
    kStyleDotLine = 9,
    kStyleNoDraw = 255,
};

// Drawing kinds, element 6·n of an output line.
enum DrawKind : int {
    kDrawNone = 0,
    kDrawKLine = 1,
    kDrawStickLine = 2,
    kDrawIcon = 3,
    kDrawText = 4,
    kDrawBand = 5,
    kDrawNumber = 6,
    kDrawTextFix = 7,
    kDrawNumberFix = 8,
    kDrawBmp = 9,
    kDrawBackground = 10,
    kDrawRectRel = 11,
};

// The missing value: an f32 whose four bytes are 0xF8.
inline constexpr std::uint32_t kMissingBits = 0xF8F8F8F8u;
inline float MissingFloat() {
    float f;
    std::memcpy(&f, &kMissingBits, sizeof f);
    return f;
}
inline bool IsMissingFloat(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b == kMissingBits;
}

#pragma pack(push, 1)

// 8-byte time: all zero means "not given".
struct tag_NTime {
    std::uint16_t year;
    std::uint8_t month;
    std::uint8_t day;
    std::uint8_t hour;
    std::uint8_t minute;
    std::uint8_t second;
    std::uint8_t spare;
};

// One bar as the engine takes it (35 bytes).
struct CalcBarRecord {
    std::uint16_t year;
    std::uint8_t month;
    std::uint8_t day;
    std::uint8_t hour;
    std::uint8_t minute;
    std::uint8_t second;
    float open;
    float high;
    float low;
    float close;
    float amount;
    float volume;
    std::uint16_t advance;  // index bars: rising members; else low half of the word
    std::uint16_t decline;  // falling members; else high half
};

// Parameter block (80 bytes).
struct tag_INDEXPARAM {
    char name[kNameBytes];
    float minValue;
    float maxValue;
    float step;
    float defValue;
    float value[kParamSets];
};

// Output line descriptor (28 bytes).
struct tag_INDEXLINE {
    char name[kNameBytes];
    std::uint32_t style;   // type 3: palette colour 0..16
    std::uint32_t colour;  // COLORREF; above 0xFFFFFF: not set
    std::int32_t width;    // below 1: not set
};

// The formula record (2840 bytes).
struct tag_INDEXINFO {
    std::uint16_t number;
    std::uint8_t type;
    char acronym[kAcronymBytes];
    char fullName[kFullNameBytes];
    std::uint8_t group;
    std::uint32_t flags;
    std::uint8_t paramCount;
    tag_INDEXPARAM params[kMaxParams];
    std::uint8_t lineCount;
    tag_INDEXLINE lines[kMaxOutputLines];
    std::uint8_t reserved1[14];
    // The original keeps text pointers here; we keep handles into the engine's
    // text table (0: none), read through CMainCalcInterface::GetIndexText.
    std::uint32_t paramDescText;
    // Display bytes the K-line unit maps into its instance flags:
    // [0] draw the formula's reference lines (instance flag 0x100),
    // [1] label the value axis with the formula's fixed values (0x200).
    std::uint8_t display[2];
    std::uint8_t reserved2[2];
    std::uint32_t usageText;
    std::uint32_t state;
};

// Entry of the indicator category tree (44 bytes).
struct tag_TREEINFO {
    std::uint32_t id;
    std::uint32_t parentId;  // 0: top level
    char name[36];
};

#pragma pack(pop)

static_assert(sizeof(tag_NTime) == 8);
static_assert(sizeof(CalcBarRecord) == 35);
static_assert(offsetof(CalcBarRecord, open) == 7);
static_assert(offsetof(CalcBarRecord, high) == 11);
static_assert(offsetof(CalcBarRecord, low) == 15);
static_assert(offsetof(CalcBarRecord, close) == 19);
static_assert(offsetof(CalcBarRecord, amount) == 23);
static_assert(offsetof(CalcBarRecord, volume) == 27);
static_assert(offsetof(CalcBarRecord, advance) == 31);

static_assert(sizeof(tag_INDEXPARAM) == 80);
static_assert(offsetof(tag_INDEXPARAM, minValue) == 16);
static_assert(offsetof(tag_INDEXPARAM, maxValue) == 20);
static_assert(offsetof(tag_INDEXPARAM, step) == 24);
static_assert(offsetof(tag_INDEXPARAM, defValue) == 28);
static_assert(offsetof(tag_INDEXPARAM, value) == 32);

static_assert(sizeof(tag_INDEXLINE) == 28);
static_assert(offsetof(tag_INDEXLINE, style) == 16);
static_assert(offsetof(tag_INDEXLINE, colour) == 20);
static_assert(offsetof(tag_INDEXLINE, width) == 24);

static_assert(sizeof(tag_INDEXINFO) == 2840);
static_assert(offsetof(tag_INDEXINFO, number) == 0);
static_assert(offsetof(tag_INDEXINFO, type) == 2);
static_assert(offsetof(tag_INDEXINFO, acronym) == 3);
static_assert(offsetof(tag_INDEXINFO, fullName) == 17);
static_assert(offsetof(tag_INDEXINFO, group) == 67);
static_assert(offsetof(tag_INDEXINFO, flags) == 68);
static_assert(offsetof(tag_INDEXINFO, paramCount) == 72);
static_assert(offsetof(tag_INDEXINFO, params) == 73);
static_assert(offsetof(tag_INDEXINFO, params) + 32 == 105);  // set 0 of parameter 0
static_assert(offsetof(tag_INDEXINFO, lineCount) == 1353);
static_assert(offsetof(tag_INDEXINFO, lines) == 1354);
static_assert(offsetof(tag_INDEXINFO, paramDescText) == 2824);
static_assert(offsetof(tag_INDEXINFO, display) == 2828);
static_assert(offsetof(tag_INDEXINFO, usageText) == 2832);
static_assert(offsetof(tag_INDEXINFO, state) == 2836);

static_assert(sizeof(tag_TREEINFO) == 44);
static_assert(offsetof(tag_TREEINFO, name) == 8);

// Period kinds of the terminal (bar readers, data callback).
inline constexpr bool IsDayBasedPeriod(int kind) {
    return kind == 4 || kind == 5 || kind == 6 || kind == 9 || kind == 10 || kind == 11;
}
// Display order of a period kind (the parameter-set number): 1分钟, 5分钟, 15分钟,
// 30分钟, 60分钟, 日线, 周线, 月线, 多分钟, 多日线, 季线, 年线; unknown kinds give 5.
inline constexpr int PeriodKindToOrder(int kind) {
    constexpr int table[12] = {1, 2, 3, 4, 5, 6, 7, 0, 8, 9, 10, 11};
    return (kind >= 0 && kind < 12) ? table[kind] : 5;
}

}  // namespace calc
