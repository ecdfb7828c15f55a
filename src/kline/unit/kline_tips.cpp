// The hover tip of the chart: a bar's prices, an indicator's value, a trading
// signal, a mark, or one of the two view buttons; and the bands of the marks.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/instrument_store.h"
#include "formula/formula_engine.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/info_mine_tip.h"
#include "libs/calc/calc_interface.h"
#include "libs/calc/calc_records.h"
#include "platform/text.h"

namespace {

// Rejects both the calc library's missing marker and NaN or infinity, so only a real number goes
// on to be turned into a pixel row or printed.
bool Usable(float v) { return !calc::IsMissingFloat(v) && std::isfinite(v); }

// The result is cut at 511 bytes. The arguments go straight to snprintf, so a std::string has to
// be passed as c_str().
std::string Format(const char* format, auto... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Tells how a bar's date is packed: for these kinds it holds the minute of the day and month-day,
// for the others a YYYYMMDD number. BuildHoverTip picks its decoding by this.
bool IsMinutePeriod(int kind) { return (kind >= 0 && kind <= 3) || kind == 7 || kind == 8; }

// The record fields have a fixed size and may fill it without a terminator, so the length is
// bounded by n.
std::string Gbk(const char* text, std::size_t n) { return plat::GbkToUtf8(std::string_view(text, strnlen(text, n))); }

}  // namespace

// Tests run from the most specific target to the least and the first hit wins. TRUE means the
// search is over, not that there is text: tipText is cleared first and can still be empty on a
// TRUE return.
BOOL FXT_UNIT::BuildHoverTip(int x, int y) {
    // 1.
    if ((IsHostOnline() && (requestPending || !hasData)) || lineState.placing || visibleCount <= 0 || barCount <= 0)
        return FALSE;
    // 2.
    tipText.clear();
    const plat::Point local{x, y};
    // The buttons are tested before any bar or pane, so they answer even where no bar lies under
    // the pointer.
    if (panelRect1.Contains(local)) {
        tipText = "显隐行情信息";
        return TRUE;
    }
    if (panelRect2.Contains(local)) {
        tipText = "显隐图形标识";
        return TRUE;
    }
    // 3.
    const int bar = firstVisible + XToVisibleBar(x);
    // Right of the last visible bar's half body there is nothing to describe. With a last centre
    // at 500 and a body width of 8, x = 505 ends here.
    if (!visibleX || x > visibleX[visibleCount - 1] + bodyWidth * 0.5) return FALSE;
    // 4.
    int hit = -1;
    for (int p = 0; p < paneCount && hit < 0; ++p)
        if (panes[p].outerRect.Contains(local)) hit = p;
    if (hit < 0) return FALSE;
    const ChartPane& pane = panes[hit];
    const BarRecord* mainBars = MainBars();
    // 5.
    for (int k = 0; k < pane.instanceCount; ++k) {
        IndicatorInstance* inst = pane.instances[k];
        if (!inst) continue;
        // Pseudo indicators are answered by their own tip object, which may be absent, and never
        // reach the value tests below.
        if (IsPseudoIndicator(inst->type)) {
            InfoMineTip* tip = mineTips[MineTipSlot(inst->type)];
            // The range reaches from 4 pixels left of the pointer to 1 pixel right of it, so with
            // narrow bars several of them are offered. Only the lower end is clamped here.
            const int from = std::max(0, firstVisible + XToVisibleBar(x - 4));
            const int to = firstVisible + XToVisibleBar(x + 1);
            if (tip && tip->GetTipText(y, from, to, calcBars, &tipText)) return TRUE;
            continue;
        }
        if (inst->type == kInstKLine) {
            if (bar < 0 || bar >= static_cast<int>(inst->bars.size())) continue;
            const BarRecord& b = inst->bars[static_cast<std::size_t>(bar)];
            // Slot k is passed so that the prices are placed on the scale of this instance, which
            // need not be that of the main one.
            const int yl = ValueToY(hit, b.low, k), yh = ValueToY(hit, b.high, k);
            // min and max make the test independent of which price lies higher on the screen. Both
            // ends are exclusive.
            if (!(y > std::min(yl, yh) && y < std::max(yl, yh))) continue;
            BarTextRecord texts{};
            FillCursorData(bar, &texts);
            const InstrumentRecord* own = stockRecord;
            // The chart's own instrument takes its texts from FillCursorData. An overlaid one is
            // formatted further down from its own bar record.
            const bool mine = inst == mainKLine || (own && inst->instrument == kNoInstrument);
            if (mine) {
                std::string head = hasOverlay ? Gbk(texts.name, sizeof texts.name) + "\n" : std::string();
                // Copies at most 20 bytes of a field. The temporaries live until the end of the
                // whole Format expression, so their c_str() pointers stay valid during the call.
                auto t = [](const char* f) { return std::string(f, strnlen(f, 20)); };
                // The two layouts differ only in the turnover row, which extended instruments and
                // indexes do not get.
                if (!isExtended && !isIndex)
                    tipText = head + Format("%s\n开盘:%s\n最高:%s\n最低:%s\n收盘:%s\n总量:%s\n换手:%s\n总额:%s\n涨跌:%s\n涨幅:%s",
                                            t(texts.dateText).c_str(), t(texts.openText).c_str(), t(texts.highText).c_str(),
                                            t(texts.lowText).c_str(), t(texts.closeText).c_str(), t(texts.volumeText).c_str(),
                                            t(texts.turnoverText).c_str(), t(texts.amountText).c_str(),
                                            t(texts.changeText).c_str(), t(texts.changePercentText).c_str());
                else
                    tipText = head + Format("%s\n开盘:%s\n最高:%s\n最低:%s\n收盘:%s\n总量:%s\n总额:%s\n涨跌:%s\n涨幅:%s",
                                            t(texts.dateText).c_str(), t(texts.openText).c_str(), t(texts.highText).c_str(),
                                            t(texts.lowText).c_str(), t(texts.closeText).c_str(), t(texts.volumeText).c_str(),
                                            t(texts.amountText).c_str(), t(texts.changeText).c_str(),
                                            t(texts.changePercentText).c_str());
                return TRUE;
            }
            std::string out;
            if (hasOverlay) {
                const InstrumentRecord* r = nullptr;
                if (g_pStockDataManager && inst->instrument >= 0) r = g_pStockDataManager->GetRecordByIndex(inst->instrument);
                out += (r ? Gbk(r->name, sizeof r->name) : std::string()) + "\n";
            }
            if (IsMinutePeriod(period)) {
                // The low 11 bits hold month * 100 + day, the bits from 16 up the minute of the
                // day. Low bits of 315 and an upper part of 570 give 3月15日09:30.
                const int md = static_cast<int>(b.date & 0x7FF) % 10000;
                const int minute = static_cast<int>(b.date >> 16);
                out += Format("%d%s%d%s%02d:%02d", md / 100, "月", md % 100, "日", minute / 60, minute % 60);
            } else {
                // 20240315 splits into 2024, 3 and 15 and prints as 2024/03/15.
                out += Format("%04d/%02d/%02d", static_cast<int>(b.date / 10000), static_cast<int>(b.date / 100 % 100),
                              static_cast<int>(b.date % 100));
            }
            // The format is built in two passes: %% survives the first as a single %, so
            // priceDecimals = 2 yields "%6.2f" for each price in the second.
            const std::string prices =
                Format("\n开盘:%%6.%df\n最高:%%6.%df\n最低:%%6.%df\n收盘:%%6.%df\n", priceDecimals, priceDecimals, priceDecimals, priceDecimals);
            out += Format(prices.c_str(), b.open, b.high, b.low, b.close);
            out += Format("总量:%9d", static_cast<int>(b.volume));
            tipText = out;
            return TRUE;
        }
        if (inst->type == kInstIndicator) {
            for (int line = 0; line < inst->lineCount; ++line) {
                if (!inst->lines[line] || bar < 0 || bar >= inst->calcBarCount) continue;
                const float v = inst->lines[line][bar];
                // A missing value has no place to be near: the formula answers
                // for the bar with nothing rather than leaving it to the next one.
                if (!Usable(v)) return TRUE;
                // A line is hit within 5 pixels above or below its value. Where lines cross, the
                // lower output index answers.
                if (std::abs(ValueToY(hit, v, k) - y) > 5) continue;
                // The formula record supplies the acronym and the output's name. Without it the
                // instance's own name is used and the output name stays empty.
                const calc::tag_INDEXINFO* info = g_pFormulaCalc ? g_pFormulaCalc->GetIndexInfo(0, static_cast<int>(inst->indexNo)) : nullptr;
                const std::string acronym = info ? Gbk(info->acronym, sizeof info->acronym) : std::string(inst->name);
                const std::string lineName = info ? Gbk(info->lines[line].name, sizeof info->lines[line].name) : std::string();
                tipText = Format(priceDecimals < 3 ? "%s(%s):%-6.2f" : "%s(%s):%-6.3f", acronym.c_str(), lineName.c_str(), v);
                return TRUE;
            }
            continue;
        }
        if ((inst->type == kInstTrading || inst->type == kInstColorK) && signalsShown && mainBars && bar < barCount) {
            // Signals hang on the main bars, so their rows come from the high and low of the bar
            // on slot 0's scale.
            const int yh = ValueToY(hit, mainBars[bar].high, 0), yl = ValueToY(hit, mainBars[bar].low, 0);
            struct Test {
                bool trading;
                int output, position;
                const char* what;
            };
            // Outputs 1 and 2 sit 8 and 16 pixels above the high, outputs 0 and 3 the same
            // distances below the low. The 5-pixel reach makes neighbours overlap: with yh = 100,
            // output 1 takes rows 87 to 97 and output 2 rows 79 to 89. The order of the table
            // decides in the shared rows.
            const Test tests[] = {{true, 1, yh - 8, "多头卖出"}, {false, 1, yh - 8, nullptr}, {true, 2, yh - 16, "空头卖出"},
                                  {true, 0, yl + 8, "多头买入"}, {false, 0, yl + 8, nullptr}, {true, 3, yl + 16, "空头买入"}};
            for (const Test& t : tests) {
                const SignalLabel& label = t.trading ? tradingSystemLabel : colorKLineLabel;
                if (!label.instance || t.output >= inst->lineCount || !inst->lines[t.output] || bar >= inst->calcBarCount) continue;
                const float v = inst->lines[t.output][bar];
                // A signal counts by its magnitude: anything within 0.1 of zero is no signal, and
                // the sign does not matter.
                if (!Usable(v) || std::fabs(v) <= 0.1f || std::abs(y - t.position) > 5) continue;
                tipText = t.trading ? Format("%s:%s", inst->name, t.what) : Format("%s", label.text);
                return TRUE;
            }
        }
    }
    return FALSE;
}

// Starts from a strip at the foot of pane 0 and replaces it for the two kinds with another place.
// A kInstSign mark whose bar is out of range keeps the foot strip.
void FXT_UNIT::GetMineTipBand(std::int16_t kind, int* top, int* bottom, int bar, BOOL below) {
    const ChartPane& p = panes[0];
    const BarRecord* bars = MainBars();
    const bool inBars = bars && bar >= 0 && bar < barCount;
    int t = p.innerRect.bottom - 18, b = p.outerRect.bottom;
    if (kind == kInstThunder) {
        t = p.outerRect.top + 5;
        b = p.innerRect.top + 10;
    } else if (kind == kInstSign && inBars) {
        // The band is 20 pixels deep and touches the bar: a low at row 300 gives 300 to 320, a
        // high at row 120 gives 100 to 120.
        if (below) {
            t = ValueToY(0, bars[bar].low, 0);
            b = t + 20;
        } else {
            b = ValueToY(0, bars[bar].high, 0);
            t = b - 20;
        }
    }
    // Either pointer may be null when the caller needs only one edge.
    if (top) *top = t;
    if (bottom) *bottom = b;
}
