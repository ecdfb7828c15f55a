#pragma once
// One drawn line, mark or text of a chart: the 298-byte record of "line.dat"
// (the file is nothing but these records back to back), the drawing tools with
// their names and anchor counts, and the encodings of the anchors.
//
// The text tools (4118, 4133, 4137) keep a GBK text over bytes 37..237 in place
// of anchors 2 and 3 and the style fields: reach it only through GetLineText and
// SetLineText.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// ---- Tools (command ids of the tool bar and string ids of their names) ----------
inline constexpr int kLineToolFirst = 4106;
inline constexpr int kLineToolLast = 4139;

inline constexpr int kToolSegment = 4106;        // 线段
inline constexpr int kToolLine = 4107;           // 直线
inline constexpr int kToolGoldenSection = 4108;  // 黄金分割
inline constexpr int kToolPercentLines = 4109;   // 百分比线
inline constexpr int kToolWaveLine = 4110;       // 波段线
inline constexpr int kToolRegressionBand = 4111;
inline constexpr int kToolExtRegressionBand = 4112;
inline constexpr int kToolRegressionLine = 4113;
inline constexpr int kToolCycleLines = 4114;     // 周期线
inline constexpr int kToolFibonacciLines = 4115; // 费波拉契线
inline constexpr int kToolSpeedFan = 4116;       // 阻速线
inline constexpr int kToolGannFan = 4117;        // 江恩角度线
inline constexpr int kToolText = 4118;           // 文字注释
inline constexpr int kToolRectangle = 4119;      // 矩形
inline constexpr int kToolArcs = 4120;           // 圆弧线
inline constexpr int kToolGannTime = 4121;       // 江恩时间序列
inline constexpr int kToolUpMark = 4122;         // 涨标记
inline constexpr int kToolDownMark = 4123;       // 跌标记
inline constexpr int kToolChannel = 4124;        // 价格通道线
inline constexpr int kToolParallelLines = 4125;  // 平行直线
inline constexpr int kToolDeleteLines = 4126;    // a command: no record, no painter
inline constexpr int kToolGoldenPrice = 4127;    // 黄金价位线
inline constexpr int kToolGoldenTarget = 4128;   // 黄金目标线
inline constexpr int kToolArrow = 4129;          // 箭头
inline constexpr int kToolRay = 4130;            // 射线
inline constexpr int kToolCircle = 4131;         // 圆
inline constexpr int kToolCircumcircle = 4132;   // 外接圆
inline constexpr int kToolFixedText = 4133;      // 定点文字注释
inline constexpr int kToolHorizontal = 4134;     // 水平线
inline constexpr int kToolVertical = 4135;       // 垂直线
inline constexpr int kToolParallelRays = 4136;   // 平行射线
inline constexpr int kToolMeasure = 4137;        // 测量距离 (drawn while measuring, never stored)
inline constexpr int kToolPriceLine = 4138;      // 标价线
inline constexpr int kToolAlertLine = 4139;      // 预警线

struct InstrumentRecord;

struct LineToolInfo {
    int id;
    const char* longName;   // the tool button's text
    const char* shortName;  // what the line dialogs show; "" for 4126 and 4137
    int anchors;
};
// The tool of that id, or null.
const LineToolInfo* FindLineToolInfo(int toolId);
// Anchors a tool is placed with; 0 for any other id.
int GetLineToolPointCount(int toolId);
// Anchors a tool keeps in its record: 1, 2 or 3; 0 none (4133 keeps its own kind of anchor 0).
int GetLineToolStoredAnchors(int toolId);

// ---- The record -------------------------------------------------------------------
#pragma pack(push, 1)
struct DrawLineRecord {
    std::uint8_t market;          // 0 Shenzhen, 1 Shanghai, 3.. extended markets
    char code[7];                 // NUL-terminated; byte 7 is cleared on load
    std::int8_t priceDecimals;    // 3 and up: price labels with 3 decimals, else 2
    char indicator[10];           // pane: "STANDK", "ZST_PX" or the indicator; byte 18 cleared on load
    std::int16_t period;          // the K-line unit's period kind 0..11, 100 the intraday chart
    std::int32_t toolId;
    std::int32_t time1;
    float value1;
    std::int32_t rowId;           // position in the store; -1 deleted
    std::int32_t time2;
    float value2;
    std::int32_t time3;
    std::uint8_t reserved49[36];
    float value3;
    std::uint8_t reserved89[36];
    std::int32_t customStyle;     // 1: penWidth, penStyle and colour; else the tool default
    std::int32_t penWidth;        // 0..9
    std::int32_t penStyle;        // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    std::uint32_t colour;         // COLORREF
    std::int32_t labelLeft;       // measuring tool: the area its labels have covered
    std::int32_t labelWidth;
    std::int32_t createdDate;     // YYYYMMDD, tools other than 4118 and 4133
    std::uint8_t reserved153[100];
    std::int32_t textCreatedDate; // YYYYMMDD, tools 4118 and 4133
    std::uint8_t reserved257[16];
    std::int32_t textCustomColour;
    std::int32_t textBoxWidth;
    std::int32_t textBoxHeight;
    std::int32_t fontSize;        // 1..50: the text font is -(fontSize + 6) pixels high
    std::uint32_t textColour;
    std::int32_t textExtent;
    std::uint8_t dropOnLoad;      // nonzero: discarded when the file is loaded
};
#pragma pack(pop)

inline constexpr std::size_t kDrawLineRecordSize = 298;
static_assert(sizeof(DrawLineRecord) == kDrawLineRecordSize);
static_assert(offsetof(DrawLineRecord, market) == 0);
static_assert(offsetof(DrawLineRecord, code) == 1);
static_assert(offsetof(DrawLineRecord, priceDecimals) == 8);
static_assert(offsetof(DrawLineRecord, indicator) == 9);
static_assert(offsetof(DrawLineRecord, period) == 19);
static_assert(offsetof(DrawLineRecord, toolId) == 21);
static_assert(offsetof(DrawLineRecord, time1) == 25);
static_assert(offsetof(DrawLineRecord, value1) == 29);
static_assert(offsetof(DrawLineRecord, rowId) == 33);
static_assert(offsetof(DrawLineRecord, time2) == 37);
static_assert(offsetof(DrawLineRecord, value2) == 41);
static_assert(offsetof(DrawLineRecord, time3) == 45);
static_assert(offsetof(DrawLineRecord, value3) == 85);
static_assert(offsetof(DrawLineRecord, customStyle) == 125);
static_assert(offsetof(DrawLineRecord, penWidth) == 129);
static_assert(offsetof(DrawLineRecord, penStyle) == 133);
static_assert(offsetof(DrawLineRecord, colour) == 137);
static_assert(offsetof(DrawLineRecord, labelLeft) == 141);
static_assert(offsetof(DrawLineRecord, labelWidth) == 145);
static_assert(offsetof(DrawLineRecord, createdDate) == 149);
static_assert(offsetof(DrawLineRecord, textCreatedDate) == 253);
static_assert(offsetof(DrawLineRecord, textCustomColour) == 273);
static_assert(offsetof(DrawLineRecord, textBoxWidth) == 277);
static_assert(offsetof(DrawLineRecord, textBoxHeight) == 281);
static_assert(offsetof(DrawLineRecord, fontSize) == 285);
static_assert(offsetof(DrawLineRecord, textColour) == 289);
static_assert(offsetof(DrawLineRecord, textExtent) == 293);
static_assert(offsetof(DrawLineRecord, dropOnLoad) == 297);

// ---- The text of the text tools ---------------------------------------------------
inline constexpr std::size_t kLineTextOffset = 37;
inline constexpr std::size_t kLineTextBytes = 200;          // bytes 37..236; 237 stays 0
inline constexpr std::size_t kMeasureTextField = 141 - 37;  // 4137: 37..140, before its label fields

bool IsLineTextTool(int toolId);
// The record is the instrument's: its market and the first six characters of its code.
bool IsLineOfInstrument(const DrawLineRecord& r, const InstrumentRecord* s);  // 4118, 4133, 4137
// The text as UTF-8, read within its field whatever follows it.
std::string GetLineText(const DrawLineRecord& r);
// Writes the text as GBK, cut on a character boundary to fit its field (200 bytes,
// for 4137 103), NUL-terminated and zero-filled to the field's end. Returns the
// GBK bytes written; a record of another tool is left alone (0).
std::size_t SetLineText(DrawLineRecord& r, std::string_view utf8);

// The creation date: textCreatedDate for 4118 and 4133, else createdDate.
int GetLineCreatedDate(const DrawLineRecord& r);
void SetLineCreatedDate(DrawLineRecord& r, int yyyymmdd);

// ---- Anchors ------------------------------------------------------------------------
inline constexpr int kMaxLineAnchors = 3;
// Anchor i (0..2): time and value; anchor i >= 2 lies at 37 + 4i and 77 + 4i.
// Out of range: 0 and nothing written.
std::int32_t GetLineAnchorTime(const DrawLineRecord& r, int i);
float GetLineAnchorValue(const DrawLineRecord& r, int i);
void SetLineAnchor(DrawLineRecord& r, int i, std::int32_t time, float value);

inline constexpr int kIntradayLinePeriod = 100;
// Periods whose anchors are YYYYMMDD dates (日线, 周线, 月线, 多日线, 季线, 年线).
bool IsDayLinePeriod(int period);
// Periods whose anchors are packed minute date-times.
bool IsMinuteLinePeriod(int period);

// Packed minute date-time of a minute bar: the date code in the low 16 bits (its
// low 11 bits month x 100 + day), the minutes since midnight in the high 16.
std::int32_t PackMinuteTime(int dateCode, int minutes);
int MinuteTimeMonthDay(std::int32_t t);  // the low 11 bits
int MinuteTimeMinutes(std::int32_t t);   // the high 16 bits
// Anchors and bars match on month and day and the minutes only.
bool SameMinuteTime(std::int32_t a, std::int32_t b);
// "MMDD/hh:mm" as the dialogs show it ("%04d/%02d:%02d").
std::string FormatMinuteTime(std::int32_t t);

// 4133's position: ten-thousandths of the pane's extent, kept within 100..9900.
inline constexpr int kFixedTextMin = 100;
inline constexpr int kFixedTextMax = 9900;
int FixedTextPosition(int offsetInPane, int paneExtent);
int FixedTextOffset(int position, int paneExtent);
