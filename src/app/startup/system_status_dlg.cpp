#include "app/startup/system_status_dlg.h"

#include <cstdarg>
#include <cstdio>

#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "controls/frame_hooks.h"
#include "core/bar_files.h"
#include "core/chart_settings.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "platform/ctl_listview.h"

namespace {

std::function<SystemStatusFacts()>& Source() {
    static std::function<SystemStatusFacts()> s;
    return s;
}

std::string Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

std::string DayRange(int market, const char* code) {
    int first = 0;
    const int last = GetDayFileDateRange(market, code, &first);
    if (last <= 0) return "无";
    return Printf("%ld-%ld", static_cast<long>(first), static_cast<long>(last));
}

plat::DialogTemplate StatusTemplate() {
    plat::DialogTemplate t;
    t.caption = "系统状态";
    t.size = plat::Size{460, 360};
    t.Add(plat::kind::ListView, SystemStatusDlg::kListId, "", LVS_REPORT, plat::Rect{10, 10, 450, 314});
    t.AddDefButton(IDCANCEL, "关闭", plat::Rect{370, 324, 450, 350});
    return t;
}

}  // namespace

void SetSystemStatusFactsSource(std::function<SystemStatusFacts()> source) { Source() = std::move(source); }

SystemStatusFacts CurrentSystemStatusFacts() {
    if (Source()) return Source()();
    SystemStatusFacts f;
    f.title = g_ProductTitle;
    return f;
}

std::vector<StatusRow> BuildSystemStatusRows(const SystemStatusFacts& f) {
    std::vector<StatusRow> rows;
    rows.push_back({0, "程序名", f.title});
    rows.push_back({0, "程序启动时间", Printf("%08d %s", f.startDate, f.startTime.c_str())});
    rows.push_back({0, "程序启动路径", g_AppPath});
    rows.push_back({0, "程序标识串", g_QSID});
    if (RelayConditionHolds()) rows.push_back({0, "绿色通道", "代理服务已开启"});
    const bool online = g_MainHostOnline != 0;
    if (online) rows.push_back({1, "行情主站", f.mainHostName});
    if (!f.hideHostAddress) {
        std::string value = "没有连接主站";
        if (online && g_pMainHostConn)
            value = Printf("连接%s[%d]", g_pMainHostConn->GetHostAddress().c_str(), g_pMainHostConn->GetPort());
        rows.push_back({1, "行情地址", value});
    }
    if (online) rows.push_back({1, "行情连接时间", Printf("%08d %s", f.mainConnectDate, f.mainConnectTime.c_str())});
    // The information host's row needs the information library's status call, which is not connected.
    if (g_HasDS) {
        std::string value = "没有连接主站";
        if (g_ExtHostOnline.load() && g_pExtHostConn)
            value = Printf("连接%s[%d]", g_pExtHostConn->GetHostAddress().c_str(), g_pExtHostConn->GetPort());
        rows.push_back({1, g_FundMarketName + "主站", value});
        if (g_ExtHostOnline.load())
            rows.push_back(
                {1, g_FundMarketName + "连接时间", Printf("%08d,%s", f.extConnectDate, f.extConnectTime.c_str())});
    }
    if (g_NetCondition == 0) rows.push_back({1, "上网环境设置", "低速上网流量网络,有些数据可能维护不全面"});
    if (g_AdjustType == 2 || (g_AdjustType == 3 && g_PartAdjust == 1))
        rows.push_back({1, "当前复权处理", "设置成后复权,最新分析数据不动态维护"});
    rows.push_back({1, "深沪市场本地日线", DayRange(1, "000001")});
    if (g_HasDS) rows.push_back({1, g_FundMarketName + "本地日线", g_QHVersion ? DayRange(47, "IFL0") : DayRange(31, "00001")});
    return rows;
}

SystemStatusDlg::SystemStatusDlg(plat::Window* parent) : plat::Dialog(StatusTemplate(), parent) {}

BOOL SystemStatusDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    auto* list = ItemAs<plat::ListView>(kListId);
    if (list == nullptr) return TRUE;
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    list->InsertColumn(0, "栏目", LVCFMT_LEFT, 150);
    list->InsertColumn(1, "状态", LVCFMT_LEFT, 270);
    int i = 0;
    for (const StatusRow& r : BuildSystemStatusRows(CurrentSystemStatusFacts())) {
        list->InsertItem(i, r.caption, r.image);
        list->SetItemText(i, 1, r.value);
        ++i;
    }
    return TRUE;
}

void InstallSystemStatusDlg() {
    GetFrameHooks().showSystemState = [](plat::Window* owner) {
        SystemStatusDlg dlg(owner);
        dlg.DoModal();
    };
}
