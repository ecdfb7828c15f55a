#include "comm/net_areas.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "core/globals.h"
#include "core/message_box.h"
#include "platform/profile.h"
#include "platform/text.h"

NetAreaTable* g_pNetAreaTable = nullptr;
int g_CurArea = -1;
std::uint16_t g_UserBranchId = 0;

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A GBK field cut to its record size, back in UTF-8.
std::string CutField(std::string_view gbk, std::size_t maxBytes) {
    return plat::GbkToUtf8(gbk.substr(0, plat::GbkPrefixLength(gbk, maxBytes)));
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

int NetAreaTable::Load(bool readFlag) { return LoadFile(readFlag, g_AppPath + "/areas.dat"); }

int NetAreaTable::LoadFile(bool readFlag, const std::string& path) {
    areas_.clear();
    links_.clear();
    if (!readFlag) return 1;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 1;
    areas_.push_back({0, "我不知道", "我不知道"});
    char line[256];
    // Lines of at most 254 characters; a longer one is read on in pieces.
    while (std::fgets(line, 255, f)) {
        const std::string_view t = Trim(line);
        if (t.empty()) continue;
        const auto bar1 = t.find('|');
        const std::string num(t.substr(0, bar1));
        const long n = std::strtol(num.c_str(), nullptr, 10);
        if (n <= 0 || n > 0xFFFF) continue;
        NetArea a;
        a.number = static_cast<std::uint16_t>(n);
        if (bar1 != std::string_view::npos) {
            const std::string_view rest = t.substr(bar1 + 1);
            const auto bar2 = rest.find('|');
            a.shortName = CutField(rest.substr(0, bar2), 20);
            if (bar2 != std::string_view::npos) a.description = CutField(rest.substr(bar2 + 1), 200);
        }
        areas_.push_back(std::move(a));
    }
    std::fclose(f);
    return 1;
}

const NetArea* NetAreaTable::GetArea(int index) const {
    if (index < 0 || index >= GetAreaCount()) return nullptr;
    return &areas_[static_cast<std::size_t>(index)];
}

const NetArea* NetAreaTable::FindAreaByNumber(int number) const {
    for (const auto& a : areas_)
        if (a.number == number) return &a;
    return nullptr;
}

int NetAreaTable::IndexOfArea(int number) const {
    for (std::size_t i = 0; i < areas_.size(); ++i)
        if (areas_[i].number == number) return static_cast<int>(i);
    return 0;
}

const NetLink* NetAreaTable::GetLink(int index) const {
    if (index < 0 || index >= GetLinkCount()) return nullptr;
    return &links_[static_cast<std::size_t>(index)];
}

const NetLink* NetAreaTable::FindLinkByUrl(std::string_view url) const {
    for (const auto& l : links_)
        if (EqualNoCase(l.url, url)) return &l;
    return nullptr;
}

const NetLink* NetAreaTable::FindLink(std::string_view url, std::string_view t1, std::string_view t2) const {
    for (const auto& l : links_)
        if (EqualNoCase(l.url, url) && EqualNoCase(l.text1, t1) && EqualNoCase(l.text2, t2)) return &l;
    return nullptr;
}

bool NetAreaTable::HostInArea(int area, std::string_view hostAreas) const {
    if (area < 1 || areas_.empty() || area >= GetAreaCount() || hostAreas.empty()) return true;
    while (!hostAreas.empty()) {
        const auto comma = hostAreas.find(',');
        const std::string item(Trim(hostAreas.substr(0, comma)));
        if (!item.empty() && std::strtol(item.c_str(), nullptr, 10) == area) return true;
        if (comma == std::string_view::npos) break;
        hostAreas.remove_prefix(comma + 1);
    }
    return false;
}

bool NetAreaTable::HostInArea4(int branchId, std::string_view hostBranches) const {
    if (branchId < 1 || hostBranches.empty()) return true;
    char key[16];
    std::snprintf(key, sizeof key, "%04d,", branchId);
    const std::string list = std::string(hostBranches) + ",";
    return list.find(key) != std::string::npos;
}

bool HostInCurrentArea(std::string_view hostAreas) {
    return !g_pNetAreaTable || g_pNetAreaTable->HostInArea(g_CurArea, hostAreas);
}

bool HostInCurrentBranch(std::string_view hostBranches) {
    return !g_pNetAreaTable || g_pNetAreaTable->HostInArea4(g_UserBranchId, hostBranches);
}

// ---- ChooseNetAreaDlg ----

namespace {

plat::DialogTemplate AreaTemplate() {
    plat::DialogTemplate t;
    t.caption = "选择网络区域";
    t.size = plat::Size{420, 300};
    t.AddStatic(ChooseNetAreaDlg::kPromptId, "为了让您更快速更稳定地使用本系统，请选择您的网络区域：",
                plat::Rect{12, 10, 408, 40});
    for (UINT i = 0; i < 7; ++i) {
        const int y = 46 + static_cast<int>(i) * 30;
        t.AddRadio(ChooseNetAreaDlg::kFirstRadio + i, "", plat::Rect{24, y, 400, y + 24}, i == 0);
    }
    t.AddDefButton(IDOK, "确定", plat::Rect{244, 266, 322, 290});
    t.AddButton(IDCANCEL, "取消", plat::Rect{330, 266, 408, 290});
    return t;
}

}  // namespace

ChooseNetAreaDlg::ChooseNetAreaDlg(plat::Window* parent) : plat::Dialog(AreaTemplate(), parent) {}

BOOL ChooseNetAreaDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetWindowText(g_AppTitle + " 选择网络区域");
    const NetAreaTable* t = g_pNetAreaTable;
    selected = t ? t->IndexOfArea(g_CurArea) : 0;
    for (int i = 0; i < 7; ++i) {
        const UINT id = kFirstRadio + static_cast<UINT>(i);
        const NetArea* a = t ? t->GetArea(i) : nullptr;
        if (!a) {
            ShowItem(id, false);
            continue;
        }
        char buf[260];
        std::snprintf(buf, sizeof buf, "%d.%s", a->number, a->description.c_str());
        SetItemText(id, buf);
        ShowItem(id, true);
    }
    if (selected >= 0 && selected < 7) CheckRadio(kFirstRadio, kLastRadio, kFirstRadio + static_cast<UINT>(selected));
    return TRUE;
}

void ChooseNetAreaDlg::OnOK() {
    const UINT checked = GetCheckedRadio(kFirstRadio, kLastRadio);
    if (checked) selected = static_cast<int>(checked - kFirstRadio);
    const NetArea* a = g_pNetAreaTable ? g_pNetAreaTable->GetArea(selected) : nullptr;
    if (!a) return;
    g_CurArea = a->number;
    plat::WriteProfileString(g_HomePath + "/userareas.ini", "Other", "CurArea", std::to_string(g_CurArea));
    char msg[600];
    std::snprintf(msg, sizeof msg,
                  "您当前选择的网络区域是：%s\r\n本系统中所有使用的主站将按[%s]进行过滤。\r\n\r\n重要提示：\r\n"
                  "如果您的网络区域变化了，请在通讯设置中更改网络区域。",
                  a->shortName.c_str(), a->shortName.c_str());
    ShowMessage(GetSafeHwnd(), msg, MB_OK | MB_ICONINFORMATION);
    EndDialog(IDOK);
}
