#include "app/navigation/quick_commands.h"

#include <cstdio>
#include <cstring>

#include "core/builtin_indicators.h"
#include "formula/formula_engine.h"
#include "libs/calc/calc_interface.h"
#include "platform/text.h"

int g_MainChartStyle = 0;
int g_MainChartSolid = 0;

const ChartStyleRow kChartStyles[kChartStyleCount] = {
    {"K", "K线(空心阳线)"}, {"KR", "K线(实心阳线)"}, {"BAR", "美国线"},
    {"CLOSE", "收盘线"},   {"SCLOSE", "收盘站线"},   {"MTOW", "宝塔线"},
};

const RegionRow kRegions[kRegionCount] = {
    {"HLJ", "黑龙江"},   {"XJBK", "新疆板块"}, {"JLBK", "吉林板块"}, {"GSBK", "甘肃板块"}, {"LLBK", "辽宁板块"},
    {"QHBK", "青海板块"}, {"BJBK", "北京板块"}, {"SXBK", "陕西板块"}, {"TJBK", "天津板块"}, {"GXBK", "广西板块"},
    {"HBBK", "河北板块"}, {"GDBK", "广东板块"}, {"HNBK", "河南板块"}, {"LXBK", "宁夏板块"}, {"SDBK", "山东板块"},
    {"SHBK", "上海板块"}, {"SXBK", "山西板块"}, {"SZBK", "深圳板块"}, {"HBBK", "湖北板块"}, {"FJBK", "福建板块"},
    {"HNBK", "湖南板块"}, {"JXBK", "江西板块"}, {"SCBK", "四川板块"}, {"AHBK", "安徽板块"}, {"CQBK", "重庆板块"},
    {"JSBK", "江苏板块"}, {"YNBK", "云南板块"}, {"ZJBK", "浙江板块"}, {"GZBK", "贵州板块"}, {"HNBK", "海南板块"},
    {"XZBK", "西藏板块"}, {"NMBK", "内蒙板块"},
};

namespace {

// The display text in GBK, cut to the field on a character boundary.
void SetDisplay(QuickCommandRow& r, const std::string& text) {
    const std::string cut = plat::Utf8ToGbk(plat::Utf8CutToGbkBytes(text, sizeof r.display - 1));
    std::memset(r.display, 0, sizeof r.display);
    std::memcpy(r.display, cut.data(), std::min(cut.size(), sizeof r.display - 1));
}

std::string Padded(const std::string& code) {
    std::string s = code;
    if (s.size() < 8) s.append(8 - s.size(), ' ');
    return s;
}

std::vector<QuickCommandRow> BuildTable() {
    std::vector<QuickCommandRow> t;
    auto add = [&t](const std::string& code, unsigned kind, unsigned param, const std::string& name) {
        QuickCommandRow r{};
        std::strncpy(r.code, code.c_str(), sizeof r.code - 1);
        r.viewKind = kind;
        r.param = param;
        SetDisplay(r, Padded(code) + name);
        t.push_back(r);
    };
    add("0", 0, 0, "主页面");
    add("00", 0, 900, "多股同列");
    add(".8", 0, 1000, "交易委托");
    for (const char* c : {".5", ".501", "FST", "ZST"}) add(c, 2, 501, "分时走势图");
    for (const char* c : {".502", "01", "TICK"}) add(c, 2, 502, "分时成交明细");
    for (const char* c : {".503", "02", "FJB"}) add(c, 2, 503, "分价表");
    const char* const p504[] = {"逐笔成交明细", "详细买卖盘", "量比(多空)指标", "买卖力道(涨跌率)", "闪电走势图"};
    for (int i = 0; i < 5; ++i) add("." + std::to_string(504 + i), 2, 504 + i, p504[i]);
    add("08", 2, 8, "切换周期");
    const char* const periodCodes[] = {"M1", "M5", "M15", "M30", "M60", "MN", "DAY", "WEEK", "MONTH", "DAYN", "SEASON", "YEAR"};
    const char* const periodNames[] = {"1分钟线", "5分钟线", "15分钟线", "30分钟线", "60分钟线", "N分钟线",
                                       "日线",    "周线",    "月线",     "N天线",    "季线",     "年线"};
    for (int i = 0; i < 12; ++i) add(periodCodes[i], 2, 801 + i, periodNames[i]);
    add("09", 0, 9, "画线工具");
    const char* const indexNames[] = {"上证180走势", "上证综指走势", "上证A股走势", "上证B股走势", "上证ADL指标",
                                      "上证多空指标", "深证100走势", "深证成份走势", "深证综指走势", "深证A股走势",
                                      "深证B股走势", "深证ADL指标", "深证多空指标", "上证50走势",  "上证基金指数",
                                      "创业板指数",  "中小企业指数", "上证红利指数", "沪深300走势"};
    for (int i = 0; i < 19; ++i) add("." + std::to_string(101 + i), 2, 101 + i, indexNames[i]);
    add("03", 2, 102, "上证领先指标");
    add("04", 2, 108, "深证领先指标");
    add(".2", 1, 200, "报价分析");
    add("HQT", 1, 200, "报价分析");
    const char* const rankNames[] = {"分类行情(不排名)", "振幅排名", "今日强势股", "今日弱势股", "成交量排名",
                                     "总金额排名", "量比排名", "涨速排名", "现价排名", "最新大笔排名",
                                     "市盈率排名", "换手率排名", "净资产排名", "总资产排名", "每股收益排名",
                                     "净资产收益率排名", "流通市值排名", "流通股本排名", "AB股总市值排名",
                                     "总股本排名", "每股公积金排名", "活跃度排名", "每笔均量排名", "每笔换手排名",
                                     "每股净资产排名", "市净率排名"};
    for (int i = 0; i < 26; ++i) add("." + std::to_string(201 + i), 1, 201 + i, rankNames[i]);
    const char* const reportNames[] = {"热门板块分析", "历史行情(指标排序)", "强弱分析报表", "区间涨跌幅度",
                                       "区间换手排名", "区间量变幅度", "区间振荡幅度"};
    for (int i = 0; i < 7; ++i) add("." + std::to_string(400 + i), 5, 400 + i, reportNames[i]);
    add(".3", 2, 300, "技术分析");
    add("FXT", 2, 300, "技术分析");
    for (int i = 1; i <= 50; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, ".3%02d", i);
        add(code, 2, 300 + i, "空指标");
    }
    add("05", 0, 5, "类型切换");
    const char* const catNames[] = {"上证Ａ股", "上证Ｂ股", "深证Ａ股", "深证Ｂ股", "上证债券", "深证债券",
                                    "深沪Ａ股", "深沪Ｂ股", "中小企业", "深沪权证", "创业板"};
    const char* const catCodes[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "11", "12"};
    const unsigned catParams[] = {1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15};
    for (int i = 0; i < 11; ++i) add(catCodes[i], 1, catParams[i], catNames[i]);
    add("06", 1, 16, "自选股");
    add("15", 1, 19, "板块指数");
    const char* const boardCodes[] = {"AG", "BG", "ZXB", "CYB", "SB", "QZ"};
    const unsigned boardParams[] = {7, 8, 13, 15, 18, 14};
    const char* const boardNames[] = {"深沪Ａ股", "深沪Ｂ股", "中小企业", "创业板", "三板证券", "深沪权证"};
    for (int i = 0; i < 6; ++i) add(boardCodes[i], 1, boardParams[i], boardNames[i]);
    add("10", 3, 801, "基本资料");
    add("16", 2, 16, "信息地雷");
    add("17", 2, 17, "投资日记");
    add("18", 0, 916, "机构评测和诊断");
    add("30", 2, 30, "切换关联品种");
    const unsigned toolParams[] = {912, 915, 914, 920, 921, 922, 923, 924, 925};
    const char* const toolNames[] = {"金融计算器", "金融记事本", "测量距离", "数据导出", "屏幕截图",
                                     "重仓持股基金", "上市公司网站", "版面管理器", "显隐版面切换区"};
    for (int i = 0; i < 9; ++i) add(std::to_string(31 + i), 0, toolParams[i], toolNames[i]);
    add("180", 2, 101, "上证180走势");
    add("100", 2, 107, "深证100走势");
    add("300", 2, 119, "沪深300走势");
    // 涨幅排名 lists and 综合排名 windows by category (60 and 80 both 深沪Ａ股).
    const char* const rankCats[] = {"上证Ａ股", "上证Ｂ股", "深证Ａ股", "深证Ｂ股", "上证债券", "深证债券",
                                    "深沪Ａ股", "深沪Ｂ股", "中小企业"};
    add("60", 1, 67, "深沪Ａ股涨幅排名");
    for (int i = 0; i < 9; ++i) add(std::to_string(61 + i), 1, 61 + i, std::string(rankCats[i]) + "涨幅排名");
    add("611", 1, 611, "深沪权证涨幅排名");
    add("612", 1, 612, "创业板涨幅排名");
    add("613", 1, 613, "深沪基金涨幅排名");
    add("615", 1, 615, "三板证券涨幅排名");
    add("80", 0, 87, "深沪Ａ股综合排名");
    for (int i = 0; i < 9; ++i) add(std::to_string(81 + i), 0, 81 + i, std::string(rankCats[i]) + "综合排名");
    add("811", 0, 811, "深沪权证综合排名");
    add("812", 0, 812, "创业板综合排名");
    const char* const pCodes[] = {"91", "92", "93", "94", "95", "96", "97", "98", "99", "910", "911", "912"};
    const unsigned pParams[] = {801, 802, 803, 804, 805, 807, 808, 809, 810, 806, 811, 812};
    for (int i = 0; i < 12; ++i) add(pCodes[i], 2, pParams[i], periodNames[pParams[i] - 801]);
    add("999", 0, 1103, "上证重点指数");
    add("07", 0, 1101, "财经资讯");
    add("70", 0, 1101, "财经资讯");
    const unsigned fnNumbers[] = {901, 902, 903, 904, 905, 906, 907, 908, 909, 910, 911, 912, 913, 915, 918, 919,
                                  930, 931, 932, 933, 934};
    const char* const fnNames[] = {"公式管理器", "条件选股测试", "交易系统测试", "探索最佳指标", "条件选股",
                                   "定制选股", "智能选股", "插件选股", "综合选股", "市场雷达设置", "市场雷达列表",
                                   "金融计算器", "股票组合计算", "金融记事本", "条件预警设置", "条件预警列表",
                                   "系统设置", "设置用户板块", "通讯设置", "盘后数据下载", "数据维护工具"};
    for (int i = 0; i < 21; ++i) add("." + std::to_string(fnNumbers[i]), 0, fnNumbers[i], fnNames[i]);
    add(".0", 0, 800, "最近定制版面");
    add(".VYN", 0, 999, "谢谢使用穹岱汐软件");
    t.push_back(QuickCommandRow{});  // the closing row
    return t;
}

}  // namespace

std::vector<QuickCommandRow>& MutableQuickCommands() {
    static std::vector<QuickCommandRow> table = BuildTable();
    return table;
}

const std::vector<QuickCommandRow>& QuickCommands() { return MutableQuickCommands(); }

int FindQuickCommand(const std::string& code) {
    const auto& t = QuickCommands();
    for (int i = 0; i < kQuickCommandRows; ++i)
        if (code == t[static_cast<std::size_t>(i)].code) return i;
    return -1;
}

void UpdateIndicatorQuickCommands() {
    auto& t = MutableQuickCommands();
    const int first = FindQuickCommand(".301");
    if (first < 0) return;
    for (int i = 0; i < kBuiltinIndicatorCount; ++i) {
        const std::string name(kBuiltinIndicatorNames[static_cast<std::size_t>(i)]);
        std::string text;
        const calc::tag_INDEXINFO* info = g_pFormulaCalc ? g_pFormulaCalc->GetIndexInfo(0, name.c_str()) : nullptr;
        char head[16];
        std::snprintf(head, sizeof head, ".3%02d    ", i + 1);
        if (info != nullptr) {
            const std::string acr = plat::GbkToUtf8(std::string(info->acronym, strnlen(info->acronym, sizeof info->acronym)));
            const std::string full =
                plat::GbkToUtf8(std::string(info->fullName, strnlen(info->fullName, sizeof info->fullName)));
            text = head + acr + full;
        } else {
            text = std::string(head) + "未知指标";
        }
        // At most 39 characters are kept.
        QuickCommandRow& r = t[static_cast<std::size_t>(first + i)];
        const std::string cut = plat::Utf8ToGbk(plat::Utf8CutToGbkBytes(text, 39));
        std::memset(r.display, 0, sizeof r.display);
        std::memcpy(r.display, cut.data(), std::min(cut.size(), sizeof r.display - 1));
    }
}
