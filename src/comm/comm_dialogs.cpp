#include "comm/comm_dialogs.h"

#include <cstdio>

#include "comm/comm_globals.h"
#include "core/data_hooks.h"
#include "core/formatting.h"
#include "core/message_box.h"
#include "platform/clock.h"
#include "platform/text.h"

namespace {

constexpr std::size_t kHostNameMax = 100;

plat::DialogTemplate HostEditTemplate() {
    plat::DialogTemplate t;
    t.caption = "设置主站";
    t.size = plat::Size{320, 150};
    t.AddStatic(HostEditDlg::kNameLabelId, "主站名称:", plat::Rect{12, 14, 110, 34});
    t.AddEdit(HostEditDlg::kNameId, plat::Rect{112, 12, 308, 34});
    t.AddStatic(HostEditDlg::kAddressLabelId, "主站地址:", plat::Rect{12, 44, 110, 64});
    t.AddEdit(HostEditDlg::kAddressId, plat::Rect{112, 42, 308, 64});
    t.AddStatic(HostEditDlg::kPortLabelId, "服务端口:", plat::Rect{12, 74, 110, 94});
    t.AddEdit(HostEditDlg::kPortId, plat::Rect{112, 72, 200, 94}, ES_NUMBER);
    t.AddDefButton(IDOK, "确定", plat::Rect{144, 114, 222, 138});
    t.AddButton(IDCANCEL, "取消", plat::Rect{230, 114, 308, 138});
    return t;
}

}  // namespace

int HostEditDefaultPort(int kind) {
    switch (kind) {
    case kEditInfoHost: return 7711;
    case kEditTradeCentre: return 7708;
    case kEditExtHost: return 7721;
    default: return 7709;
    }
}

HostEditDlg::HostEditDlg(plat::Window* parent) : plat::Dialog(HostEditTemplate(), parent) {}

BOOL HostEditDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    if (addFlag) {
        port = static_cast<std::uint32_t>(HostEditDefaultPort(listKind));
        SetWindowText("添加主站");
    } else {
        SetWindowText("修改主站");
        SetItemText(kAddressId, address);
    }
    std::string nameLabel, addrLabel;
    switch (listKind) {
    case kEditQuoteHost: nameLabel = "行情主站名称:"; addrLabel = "行情主站地址:"; break;
    case kEditTradeCentre: nameLabel = "交易中心名称:"; addrLabel = "交易中心地址:"; break;
    case kEditInfoHost: nameLabel = "资讯主站名称:"; addrLabel = "资讯主站地址:"; break;
    case kEditExtHost:
        nameLabel = g_FundMarketName + "主站名称:";
        addrLabel = g_FundMarketName + "主站地址:";
        break;
    default: break;
    }
    if (!nameLabel.empty()) {
        SetItemText(kNameLabelId, nameLabel);
        SetItemText(kAddressLabelId, addrLabel);
    }
    SetItemText(kNameId, name);
    SetItemText(kPortId, std::to_string(port));
    return TRUE;
}

void HostEditDlg::OnOK() {
    const std::string n = GetItemText(kNameId);
    if (plat::GbkLength(n) > kHostNameMax) {
        ShowMessage(GetSafeHwnd(), "请输入不超过100个字符。", MB_OK | MB_ICONEXCLAMATION);
        FocusItem(kNameId);
        return;
    }
    bool ok = false;
    const int p = GetItemInt(kPortId, &ok, false);
    if (!ok || p < 1 || p > 65535) {
        ShowMessage(GetSafeHwnd(), "请输入一个在1和65535之间的整数。", MB_OK | MB_ICONEXCLAMATION);
        FocusItem(kPortId);
        return;
    }
    name = n;
    port = static_cast<std::uint32_t>(p);
    address = GetItemText(kAddressId);
    if (address.empty()) {
        ShowMessage(GetSafeHwnd(), "主站地址不能为空!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    TrimCString(name);
    if (name.empty()) {
        ShowMessage(GetSafeHwnd(), "主站名称不能为空!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}

// ---- CTrafficStatDlg ----

namespace {

plat::DialogTemplate TrafficTemplate() {
    plat::DialogTemplate t;
    t.caption = "行情网络流量统计";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.size = plat::Size{380, 170};
    const char* labels[4] = {"起始时间", "终止时间", "流量(入)", "流量(出)"};
    const UINT ids[4] = {CTrafficStatDlg::kStartTextId, CTrafficStatDlg::kEndTextId, CTrafficStatDlg::kReceivedId,
                         CTrafficStatDlg::kSentId};
    for (int i = 0; i < 4; ++i) {
        const int y = 12 + i * 28;
        t.AddStatic(0xFFFF, labels[i], plat::Rect{12, y, 80, y + 20});
        t.AddStatic(ids[i], "", plat::Rect{84, y, 368, y + 20});
    }
    t.AddDefButton(CTrafficStatDlg::kStartId, "开始", plat::Rect{120, 134, 196, 158});
    t.AddButton(CTrafficStatDlg::kResetId, "复位", plat::Rect{204, 134, 280, 158});
    t.AddButton(IDCANCEL, "隐藏", plat::Rect{288, 134, 364, 158});
    return t;
}

std::string LocalText(std::int64_t t) {
    const plat::SystemTime s = plat::ToLocal(t);
    char buf[40];
    std::snprintf(buf, sizeof buf, " %04d-%02d-%02d %02d:%02d:%02d", s.wYear, s.wMonth, s.wDay, s.wHour, s.wMinute,
                  s.wSecond);
    return buf;
}

}  // namespace

std::string TrafficRateText(std::uint64_t bytes, std::int64_t seconds) {
    double rate = 0.0;
    if (seconds >= 1) rate = static_cast<double>(bytes * 8 / static_cast<std::uint64_t>(seconds)) * (1.0 / 1024);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%9llu字节 (%.1fkbps)", static_cast<unsigned long long>(bytes), rate);
    return buf;
}

CTrafficStatDlg::CTrafficStatDlg(plat::Window* parent) : plat::Dialog(TrafficTemplate(), parent) {
    OnCommandId(kStartId, BN_CLICKED, [this] { OnStartPause(); });
    OnCommandId(kResetId, BN_CLICKED, [this] { OnReset(); });
}

BOOL CTrafficStatDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    startTime = endTime = plat::Time();
    OnReset();
    return TRUE;
}

void CTrafficStatDlg::OnReset() {
    startText = endText = "-:-:-";
    startTime = plat::Time();
    fresh = running ? 0 : 1;
    if (!running) SetItemText(kStartId, "开始");
    g_TrafficBytesReceived.exchange(0);
    g_TrafficBytesSent.exchange(0);
    savedReceived = g_TrafficBytesReceived.load();
    savedSent = g_TrafficBytesSent.load();
    UpdateTexts();
}

void CTrafficStatDlg::OnStartPause() {
    if (running) {
        savedReceived = g_TrafficBytesReceived.load();
        savedSent = g_TrafficBytesSent.load();
        KillTimer(1);
        running = 0;
        SetItemText(kStartId, "继续");
        return;
    }
    if (fresh) {
        startTime = plat::Time();
        fresh = 0;
    }
    g_TrafficBytesReceived.exchange(savedReceived);
    g_TrafficBytesSent.exchange(savedSent);
    running = 1;
    SetTimer(1, 100);
    SetItemText(kStartId, "暂停");
}

void CTrafficStatDlg::OnTimer(UINT_PTR id) {
    if (id == 1 && running) {
        endTime = plat::Time();
        UpdateTexts();
    }
    plat::Dialog::OnTimer(id);
}

void CTrafficStatDlg::UpdateTexts() {
    if (!fresh) {
        startText = LocalText(startTime);
        endText = LocalText(endTime);
    }
    const std::int64_t seconds = endTime - startTime;
    receivedText = TrafficRateText(g_TrafficBytesReceived.load(), seconds);
    sentText = TrafficRateText(g_TrafficBytesSent.load(), seconds);
    if (!GetSafeHwnd()) return;
    SetItemText(kStartTextId, startText);
    SetItemText(kEndTextId, endText);
    SetItemText(kReceivedId, receivedText);
    SetItemText(kSentId, sentText);
}

void CTrafficStatDlg::OnCancel() { ShowWindow(SW_HIDE); }

// ---- ListChooserDlg ----

namespace {

plat::DialogTemplate ChooserTemplate() {
    plat::DialogTemplate t;
    t.caption = "请选择";
    t.size = plat::Size{340, 260};
    t.AddStatic(ListChooserDlg::kPromptId, "提示:", plat::Rect{12, 10, 328, 30});
    t.AddList(ListChooserDlg::kListId, plat::Rect{12, 34, 328, 212}, LBS_NOTIFY | WS_VSCROLL | WS_BORDER);
    t.AddDefButton(IDOK, "确定", plat::Rect{164, 224, 242, 248});
    t.AddButton(IDCANCEL, "取消", plat::Rect{250, 224, 328, 248});
    return t;
}

}  // namespace

ListChooserDlg::ListChooserDlg(plat::Window* parent) : plat::Dialog(ChooserTemplate(), parent) {
    OnCommandId(kListId, LBN_DBLCLK, [this] { OnOK(); });
}

void ListChooserDlg::AddItem(const std::string& text) {
    const std::string g = plat::Utf8ToGbk(text);
    items_.push_back(plat::GbkToUtf8(std::string_view(g).substr(0, plat::GbkPrefixLength(g, kItemMax))));
}

BOOL ListChooserDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    for (const auto& s : items_) AddItemString(kListId, s);
    SetItemSel(kListId, selected >= 0 && selected < static_cast<int>(items_.size()) ? selected : -1);
    SetItemText(kPromptId, prompt);
    return TRUE;
}

void ListChooserDlg::OnOK() {
    const int sel = GetItemSel(kListId);
    selected = sel;
    if (sel >= 0) EndDialog(IDOK);
}
