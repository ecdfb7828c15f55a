/*
 * Holds the tool table and reads and writes the parts of a drawing record whose place or meaning
 * depends on the tool or the anchor index. Text, creation date and anchors share one packed byte
 * layout, so the accessors first pick an offset or field from the tool id or index and then copy
 * bytes. The remaining functions convert between bar times or pane positions and the integers kept
 * in anchors. No state is held outside the records passed in.
 */
#include "kline/drawing/draw_line_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/records.h"
#include "platform/text.h"

namespace {

// Indexed by id minus kLineToolFirst, so the rows must stay in id order without gaps; the
// assertion below checks the number of rows, not their order. The last column counts the anchors
// used in placing, which can exceed those stored: 4122 is placed with two and keeps one.
constexpr LineToolInfo kTools[] = {
    {4106, "线段", "线段", 2},
    {4107, "直线", "直线", 2},
    {4108, "黄金分割", "黄金分割", 2},
    {4109, "百分比线", "百分比线", 2},
    {4110, "波段线", "波段线", 2},
    {4111, "线形回归带", "线性回归带", 2},
    {4112, "延长线形回归带", "延长回归带", 2},
    {4113, "线形回归线", "线性回归", 2},
    {4114, "周期线", "周期线", 2},
    {4115, "费波拉契线", "费波拉契线", 2},
    {4116, "阻速线", "阻速线", 2},
    {4117, "江恩角度线", "江恩角度线", 2},
    {4118, "文字注释", "文字注释", 1},
    {4119, "矩形", "矩形", 2},
    {4120, "圆弧线", "圆弧线", 2},
    {4121, "江恩时间序列", "江恩时间线", 2},
    {4122, "涨标记", "涨标记", 2},
    {4123, "跌标记", "跌标记", 2},
    {4124, "价格通道线", "价格通道线", 3},
    {4125, "平行直线", "平行直线", 3},
    {4126, "删除当前品种的画线", "", 0},
    {4127, "黄金价位线", "黄金价位线", 2},
    {4128, "黄金目标线", "黄金目标线", 3},
    {4129, "箭头", "箭头", 2},
    {4130, "射线", "射线", 2},
    {4131, "圆", "圆", 2},
    {4132, "外接圆", "外接圆", 3},
    {4133, "定点文字注释", "定点文字", 1},
    {4134, "水平线", "水平线", 1},
    {4135, "垂直线", "垂直线", 1},
    {4136, "平行射线", "平行射线", 3},
    {4137, "测量距离", "", 2},
    {4138, "标价线", "标价线", 1},
    {4139, "预警线", "预警线", 2},
};
static_assert(std::size(kTools) == kLineToolLast - kLineToolFirst + 1);

// Byte access avoids forming pointers to the unaligned fields of the packed record.
unsigned char* Bytes(DrawLineRecord& r) { return reinterpret_cast<unsigned char*>(&r); }
const unsigned char* Bytes(const DrawLineRecord& r) { return reinterpret_cast<const unsigned char*>(&r); }

// Field size including the terminator: 104 bytes for 4137, which ends before labelLeft at 141, and
// 201 for the others, which ends at byte 237.
std::size_t TextField(int toolId) { return toolId == kToolMeasure ? kMeasureTextField : kLineTextBytes + 1; }

// createdDate at byte 149 lies inside the long text of these two tools, so their date is kept at
// 253. The shorter text of 4137 does not reach it.
bool UsesTextDate(int toolId) { return toolId == kToolText || toolId == kToolFixedText; }

// Gives 25, 37 and 45 for anchors 0 to 2. Anchor 1 begins at the same byte as the text, so on a
// text tool only anchor 0 is clear of it.
std::size_t AnchorTimeOffset(int i) { return i == 0 ? 25 : i == 1 ? 37 : 37 + 4 * static_cast<std::size_t>(i); }
std::size_t AnchorValueOffset(int i) { return i == 0 ? 29 : i == 1 ? 41 : 77 + 4 * static_cast<std::size_t>(i); }

}  // namespace

const LineToolInfo* FindLineToolInfo(int toolId) {
    if (toolId < kLineToolFirst || toolId > kLineToolLast) return nullptr;
    // The delete command 4126 also has a row, so a non-null result does not mean that the tool has
    // anchors.
    return &kTools[toolId - kLineToolFirst];
}

int GetLineToolPointCount(int toolId) {
    const LineToolInfo* t = FindLineToolInfo(toolId);
    return t ? t->anchors : 0;
}

int GetLineToolStoredAnchors(int tool) {
    switch (tool) {
        case kToolText: case kToolUpMark: case kToolDownMark: case kToolHorizontal: case kToolVertical:
        case kToolPriceLine: case kToolFixedText:
            return 1;
        case kToolChannel: case kToolParallelLines: case kToolGoldenTarget: case kToolCircumcircle:
        case kToolParallelRays:
            return 3;
        default:
            break;
    }
    if ((tool >= kToolSegment && tool <= kToolGannTime && tool != kToolText) || tool == kToolGoldenPrice ||
        (tool >= kToolArrow && tool <= kToolCircle) || tool == kToolMeasure || tool == kToolAlertLine)
        return 2;
    return 0;
}

bool IsLineOfInstrument(const DrawLineRecord& r, const InstrumentRecord* s) {
    if (!s) return false;
    // Six bytes are copied at most and the seventh stays zero, so the code is terminated even if
    // the instrument's field is full. The comparison stops at a terminator, so a shorter code
    // matches only one of equal length.
    char code[7] = {};
    std::memcpy(code, s->code, std::min(sizeof code - 1, sizeof s->code));
    return r.market == static_cast<std::uint8_t>(s->market) && std::strncmp(r.code, code, 6) == 0;
}

bool IsLineTextTool(int toolId) {
    return toolId == kToolText || toolId == kToolFixedText || toolId == kToolMeasure;
}

std::string GetLineText(const DrawLineRecord& r) {
    // Within the text bytes only: a record from the file need not hold its terminator.
    const std::size_t field = std::min(TextField(r.toolId), kLineTextBytes);
    return plat::GbkFieldToUtf8(reinterpret_cast<const char*>(Bytes(r) + kLineTextOffset), field);
}

std::size_t SetLineText(DrawLineRecord& r, std::string_view utf8) {
    if (!IsLineTextTool(r.toolId)) return 0;  // the bytes are anchors and styles
    return plat::CopyToGbkField(reinterpret_cast<char*>(Bytes(r) + kLineTextOffset), TextField(r.toolId), utf8);
}

int GetLineCreatedDate(const DrawLineRecord& r) {
    return UsesTextDate(r.toolId) ? r.textCreatedDate : r.createdDate;
}

void SetLineCreatedDate(DrawLineRecord& r, int yyyymmdd) {
    if (UsesTextDate(r.toolId))
        r.textCreatedDate = yyyymmdd;
    else
        r.createdDate = yyyymmdd;
}

std::int32_t GetLineAnchorTime(const DrawLineRecord& r, int i) {
    if (i < 0 || i >= kMaxLineAnchors) return 0;
    // Copied through memcpy because the offsets are not aligned for a 32-bit value.
    std::int32_t t;
    std::memcpy(&t, Bytes(r) + AnchorTimeOffset(i), sizeof t);
    return t;
}

float GetLineAnchorValue(const DrawLineRecord& r, int i) {
    if (i < 0 || i >= kMaxLineAnchors) return 0;
    float v;
    std::memcpy(&v, Bytes(r) + AnchorValueOffset(i), sizeof v);
    return v;
}

void SetLineAnchor(DrawLineRecord& r, int i, std::int32_t time, float value) {
    if (i < 0 || i >= kMaxLineAnchors) return;
    std::memcpy(Bytes(r) + AnchorTimeOffset(i), &time, sizeof time);
    std::memcpy(Bytes(r) + AnchorValueOffset(i), &value, sizeof value);
}

// Together with IsMinuteLinePeriod this covers 0 to 11 without overlap; the intraday kind 100
// belongs to neither.
bool IsDayLinePeriod(int period) {
    return period == 4 || period == 5 || period == 6 || period == 9 || period == 10 || period == 11;
}

bool IsMinuteLinePeriod(int period) {
    return (period >= 0 && period <= 3) || period == 7 || period == 8;
}

std::int32_t PackMinuteTime(int dateCode, int minutes) {
    // Date code 315 with 570 minutes packs to 570 x 65536 + 315 = 37355835, which formats as
    // 0315/09:30. The shift is unsigned so that large minute counts do not overflow a signed
    // value.
    const std::uint32_t packed = (static_cast<std::uint32_t>(minutes) << 16) | (static_cast<std::uint32_t>(dateCode) & 0xFFFFu);
    return static_cast<std::int32_t>(packed);
}

// Eleven bits hold up to 2047, enough for the largest month-day, 1231.
int MinuteTimeMonthDay(std::int32_t t) { return static_cast<int>(static_cast<std::uint32_t>(t) & 0x7FFu); }

int MinuteTimeMinutes(std::int32_t t) { return static_cast<int>(static_cast<std::uint32_t>(t) >> 16); }

bool SameMinuteTime(std::int32_t a, std::int32_t b) {
    // Bits 11 to 15 are ignored, so date codes 315 and 2363 (315 + 2048) match when the minutes
    // agree.
    return MinuteTimeMonthDay(a) == MinuteTimeMonthDay(b) && MinuteTimeMinutes(a) == MinuteTimeMinutes(b);
}

std::string FormatMinuteTime(std::int32_t t) {
    const int minutes = MinuteTimeMinutes(t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d:%02d", MinuteTimeMonthDay(t), minutes / 60, minutes % 60);
    return buf;
}

int FixedTextPosition(int offsetInPane, int paneExtent) {
    // An empty pane has no proportion to take, and the division below would fail on zero.
    if (paneExtent <= 0) return kFixedTextMin;
    // Offset 100 in a pane of 400 gives 2500. The product is 64-bit, since int would overflow from
    // an offset of about 214,749.
    const long long pos = static_cast<long long>(offsetInPane) * 10000 / paneExtent;
    return static_cast<int>(std::clamp<long long>(pos, kFixedTextMin, kFixedTextMax));
}

int FixedTextOffset(int position, int paneExtent) {
    const int pos = std::clamp(position, kFixedTextMin, kFixedTextMax);
    // Both conversions truncate, so a round trip can lose a pixel: offset 100 of 300 becomes 3333
    // and returns as 99. The clamp also covers positions that did not come from FixedTextPosition.
    return static_cast<int>(static_cast<long long>(pos) * paneExtent / 10000);
}
