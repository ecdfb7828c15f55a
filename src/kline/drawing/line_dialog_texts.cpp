/*
 * Turns the fields of one stored line into the strings the dialogs display, reading the record
 * without changing it. The type text and the anchor count rest on the same test, a non-empty short
 * name in the tool table, so a tool that fails it gets the unknown text and no anchors.
 * LineAnchorsText then joins the value and time texts of as many anchors as that count allows.
 */
#include "kline/drawing/line_dialog_texts.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/session_clock.h"
#include "platform/text.h"

namespace {

// True also guarantees that FindLineToolInfo is not null, which LineTypeText relies on when it
// dereferences the result.
bool IsShownTool(int toolId) {
    const LineToolInfo* t = FindLineToolInfo(toolId);
    return t != nullptr && t->shortName[0] != '\0';
}

// The pane name compared within its first 9 bytes, as the file keeps it.
bool PaneIs(const DrawLineRecord& r, std::string_view name) {
    // A name that fills all 9 bytes has no terminator, so the length is bounded here.
    const std::size_t n = strnlen(r.indicator, 9);
    return plat::EqualsNoCase(std::string_view(r.indicator, n), name);
}

}  // namespace

std::string LineInstrumentText(const DrawLineRecord& r) {
    // Market 2 and negative markets match no prefix and give the unknown text without the code.
    const char* prefix = r.market == 0 ? "SZ" : r.market == 1 ? "SH" : r.market >= 3 ? "DS" : nullptr;
    if (prefix == nullptr) return kUnknownLineText;
    return prefix + plat::GbkFieldToUtf8(r.code, sizeof r.code);
}

std::string LineIndicatorText(const DrawLineRecord& r) {
    if (PaneIs(r, "STANDK")) return "STANDK(K线)";
    if (PaneIs(r, "ZST_PX")) return "ZST_PX(分时价线)";
    return plat::GbkFieldToUtf8(r.indicator, sizeof r.indicator);
}

std::string LinePeriodText(const DrawLineRecord& r) {
    if (r.period == kIntradayLinePeriod) return "分时走势";
    return GetPeriodName(r.period, kUnknownLineText);
}

std::string LineTypeText(int toolId) {
    return IsShownTool(toolId) ? FindLineToolInfo(toolId)->shortName : kUnknownLineText;
}

int LineShownAnchorCount(int toolId) {
    if (!IsShownTool(toolId)) return 0;
    switch (toolId) {
        case kToolText: case kToolUpMark: case kToolDownMark: case kToolFixedText:
        case kToolHorizontal: case kToolVertical: case kToolPriceLine:
            return 1;
        case kToolChannel: case kToolParallelLines: case kToolGoldenTarget: case kToolCircumcircle:
        case kToolParallelRays:
            return 3;
        default:
            // A named tool not listed above shows two anchors, so one with another number needs
            // its own case.
            return 2;
    }
}

std::string LineAnchorValueText(const DrawLineRecord& r, int i) {
    char buf[64];
    // With the value 10.5, priceDecimals 2 gives "10.50" and 3 gives "10.500".
    std::snprintf(buf, sizeof buf, r.priceDecimals < 3 ? "%.2f" : "%.3f",
                  static_cast<double>(GetLineAnchorValue(r, i)));
    return buf;
}

std::string LineAnchorTimeText(const DrawLineRecord& r, int i) {
    const std::int32_t t = GetLineAnchorTime(r, i);
    if (IsMinuteLinePeriod(r.period)) return FormatMinuteTime(t);
    return std::to_string(t);
}

std::string LineAnchorsText(const DrawLineRecord& r) {
    std::string out;
    const int n = LineShownAnchorCount(r.toolId);
    for (int i = 0; i < n; ++i) {
        out += "定位" + std::to_string(i + 1) + ":值:" + LineAnchorValueText(r, i) + "/时:" + LineAnchorTimeText(r, i) +
               ";";
    }
    return out;
}
