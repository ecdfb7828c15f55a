/*
 * Shows a formula's usage note in a modal box. The setters fill the caption and text members and
 * OnInitDialog copies them to the window, so a setter has to run before DoModal, as
 * RunIndicatorUsageDlg does. Type 6 is answered from the table here, other types from the formula
 * engine. A lookup by number is first turned into one by name.
 */
#include "formula/indicator_usage_dlg.h"

#include <cstring>

#include "formula/formula_engine.h"
#include "libs/calc/calc_interface.h"
#include "platform/ctl_basic.h"
#include "platform/text.h"


namespace {

constexpr int kSpecialType = 6;
constexpr const char* kOxUsage =
    "1.圈叉图只看价格的涨跌，不看时间：上涨一格画一个叉，下跌一格画一个圈。\r\n"
    "2.同一方向不变时画在同一列，方向反转超过三格时另起一列。\r\n"
    "3.叉列突破前一叉列的高点为买入信号，圈列跌破前一圈列的低点为卖出信号。";

// Row order is part of the contract: SetIndicatorByNumber uses the number as the array position,
// so row 3 must stay "OX".
const SpecialDrawingIndicator kTable[kSpecialDrawingCount] = {
    {0, "EQUVOL", "等量图",
     "1.每根柱的宽度与成交量成正比，高度为当日最高价到最低价。\r\n2.宽而长的柱表示放量的大波动，窄柱表示缩量。"},
    {1, "EQUK", "等量Ｋ线",
     "1.K线的宽度与成交量成正比，其余与普通K线相同。\r\n2.放量突破时K线变宽，更易看出量价配合。"},
    {2, "CAN", "压缩图",
     "1.把K线压缩显示，每根的宽度随成交量变化。\r\n2.适合在较小的窗口里观察较长时期的走势。"},
    {3, "OX", "圈叉图", kOxUsage},
    {4, "OXHL", "高低圈叉图", kOxUsage},
    {5, "TPO", "四度空间",
     "1.把每个价位出现的时间段排列成市场轮廓。\r\n2.出现次数最多的价位为价值区，离开价值区的走势值得注意。"},
    {6, "TBL", "新三价线",
     "1.收盘价创出前三根线的新高时画一根阳线，创出新低时画一根阴线。\r\n2.阳线转阴线为卖出信号，阴线转阳线为买入信号。"},
    {7, "TOW", "宝塔线",
     "1.以收盘价与前一根宝塔线比较，上涨画阳线，下跌画阴线。\r\n2.翻红为买入信号，翻黑为卖出信号。"},
};

plat::DialogTemplate UsageTemplate() {
    plat::DialogTemplate t;
    // The edit does not wrap: wide enough for a usage sentence.
    t.size = plat::Size{560, 260};
    t.Add(plat::kind::Edit, CIndicatorUsageDlg::kTextId, "", ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER,
          plat::Rect{10, 10, 550, 216});
    t.AddDefButton(IDOK, "关闭", plat::Rect{470, 226, 550, 250});
    return t;
}

}  // namespace

const SpecialDrawingIndicator* SpecialDrawingIndicators() { return kTable; }

CIndicatorUsageDlg::CIndicatorUsageDlg(plat::Window* parent) : plat::Dialog(UsageTemplate(), parent) {}

void CIndicatorUsageDlg::SetIndicator(int type, const std::string& name) {
    // The table and the caption are UTF-8, so the comparison uses the converted name; the engine
    // is given the GBK name as it came.
    const std::string shown = plat::GbkToUtf8(name);
    if (type == kSpecialType) {
        for (const SpecialDrawingIndicator& s : kTable)
            if (shown == s.acronym) {
                text = s.usage;
                caption = "[" + shown + "]指标用法";
            }
        // Type 6 stops here even without a match, so caption and text keep their earlier contents.
        return;
    }
    calc::tag_INDEXINFO* info = g_pFormulaCalc ? g_pFormulaCalc->GetIndexInfo(type, name.c_str()) : nullptr;
    if (!info) return;
    text = g_pFormulaCalc->GetIndexText(info->usageText);
    if (text.empty()) text = "无用法注释";
    // Each ending brings the closing bracket along: type 2 with the name ABC gives
    // "[ABC]交易系统指示用法".
    const char* what = type == 2 ? "]交易系统指示用法" : type == 3 ? "]五彩K线指示用法" : "]指标用法";
    caption = "[" + shown + what;
}

void CIndicatorUsageDlg::SetIndicatorByNumber(int type, int number, bool special) {
    if (special) {
        if (number < 0 || number >= kSpecialDrawingCount) return;
        SetIndicator(kSpecialType, kTable[number].acronym);
        return;
    }
    calc::tag_INDEXINFO* info = g_pFormulaCalc ? g_pFormulaCalc->GetIndexInfo(type, number) : nullptr;
    if (!info) return;
    // strnlen bounds the read in case the acronym fills its array with no terminating zero.
    SetIndicator(type, std::string(info->acronym, strnlen(info->acronym, sizeof info->acronym)));
}

BOOL CIndicatorUsageDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetItemText(kTextId, "\r\n" + text);
    SetWindowText(caption);
    return TRUE;
}

void RunIndicatorUsageDlg(plat::Window* owner, int type, const std::string& name) {
    CIndicatorUsageDlg dlg(owner);
    dlg.SetIndicator(type, name);
    dlg.DoModal();
}

