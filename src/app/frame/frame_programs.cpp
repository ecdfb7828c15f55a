#include "app/frame/frame_programs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/frame/frame_commands.h"
#include "app/login/login_config.h"
#include "app/login/login_state.h"
#include "app/main_frame.h"
#include "app/startup/about_dlg.h"
#include "app/startup/system_status_dlg.h"
#include "comm/comm_globals.h"
#include "comm/host_list.h"
#include "comm/login_decoders.h"
#include "comm/login_session.h"
#include "comm/refresh_jobs.h"
#include "controls/frame_hooks.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "modules/trade_program_dlg.h"
#include "options/program_path_dlg.h"
#include "platform/clock.h"
#include "platform/ctl_basic.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"

int g_QuickTradeOn = 0;
int g_OutsideTradeOn = 0;
std::string g_UpgradeWebAddress;

namespace {

constexpr const char* kNotSet = "*****";
constexpr const char* kTradeCaption = "外部交易委托程序";
constexpr const char* kTradePrompt = "请输入外部交易委托程序的路径:";

std::string g_LinkProgram, g_LinkArgs;
bool g_LinkProgramSet = false;
int g_LastTradeChoice = 0;  // remembered for the run
bool g_InvestRunning = false;

std::string Cfg() { return plat::JoinPath(g_AppPath, "connect.cfg"); }
std::string UserIni() { return plat::JoinPath(g_HomePath, "user.ini"); }
std::string UserCommIni() { return plat::JoinPath(g_HomePath, "usercomm.ini"); }

HWND H(plat::Window* w) { return w ? w->GetSafeHwnd() : nullptr; }

// A configured path: Windows separators, relative paths from the program folder.
std::string ProgramPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path[0] != '/') path = plat::JoinPath(g_AppPath, path);
    return path;
}

bool Launch(const std::string& path, const std::string& args = {}) {
    if (path.empty() || path == kNotSet) return false;
    const auto& hook = GetFrameHooks().launchTradeClient;
    if (hook) return hook(ProgramPath(path), args) == 1;
    return plat::StartProgramInItsFolder(ProgramPath(path), args);
}

// A program whose path is a setting: started; on failure the path is asked for,
// written back and tried again, until it starts or the user cancels.
void RunRemembered(plat::FrameWnd* frame, const std::string& file, const char* section, const char* key,
                   const char* caption, const char* prompt, const char* terminalFailure) {
    std::string path = plat::GetProfileString(file, section, key, kNotSet, 255);
    for (;;) {
        if (Launch(path)) return;
        if (terminalFailure && GetChromeSettings().terminalMode) {
            ShowMessage(H(frame), terminalFailure, MB_OK | MB_ICONSTOP);
            return;
        }
        CProgramPathDlg dlg(frame, caption, prompt, path == kNotSet ? std::string() : path);
        if (dlg.DoModal() != IDOK) return;
        path = dlg.path;
        if (!plat::WriteProfileString(file, section, key, path)) DataLog(std::string(key) + ": not written");
    }
}

std::vector<std::string> TradePrograms() {
    std::vector<std::string> list;
    const std::string first = plat::GetProfileString(Cfg(), "EXTERN", "WTPATH", "", 255);
    list.push_back(first);
    for (int i = 1; i < 10; ++i) {
        const std::string p = plat::GetProfileString(Cfg(), "EXTERN", "WTPATH" + std::to_string(i), "", 255);
        if (p.empty()) break;
        list.push_back(p);
    }
    return list;
}

// The trading entry's steps after the quick-trade buttons.
void TradeProgram(plat::FrameWnd* frame) {
    if (g_OutsideTradeOn) {
        const std::string f9 = plat::GetProfileString(Cfg(), "EXTERN", "F9WTPATH", "", 255);
        if (!f9.empty()) {
            if (Launch(f9)) return;
            CProgramPathDlg dlg(frame, kTradeCaption, kTradePrompt, f9);
            if (dlg.DoModal() != IDOK) return;
            plat::WriteProfileString(Cfg(), "EXTERN", "F9WTPATH", dlg.path);
            Launch(dlg.path);
            return;
        }
    }
    if (GetChromeSettings().whichScreen > 1) {
        ShowMessage(H(frame), "请在主屏进行委托交易!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    std::vector<std::string> programs = TradePrograms();
    for (;;) {
        int choice = 0;
        if (programs.size() > 1) {
            TradeProgramDlg dlg(frame, programs, g_LastTradeChoice);
            if (dlg.DoModal() != IDOK || dlg.choice < 0 || dlg.choice >= static_cast<int>(programs.size())) return;
            choice = g_LastTradeChoice = dlg.choice;
        }
        if (Launch(programs[static_cast<std::size_t>(choice)])) return;
        if (programs.size() > 1) continue;  // the choice is offered again
        CProgramPathDlg dlg(frame, kTradeCaption, kTradePrompt, programs[0]);
        if (dlg.DoModal() != IDOK) return;
        programs[0] = dlg.path;
        plat::WriteProfileString(Cfg(), "EXTERN", "WTPATH", dlg.path);
    }
}

bool QuickTradeConfigured() {
    if (!g_QuickTradeOn) return false;
    for (int i = 0; i < 3; ++i)
        if (!QuickTradeAt(i).name.empty()) return true;
    return false;
}

void TradeButton(plat::FrameWnd* frame, int entry) {
    const QuickTradeEntry e = QuickTradeAt(entry);
    if (e.target.empty()) return;
    std::string lower = e.target.substr(0, 4);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "http") {
        if (GetFrameHooks().dispatchInternalUrl) GetFrameHooks().dispatchInternalUrl(frame, e.target, 0);
        return;
    }
    if (!Launch(e.target)) DataLog("quick-trade program not started: " + e.target);
}

// "选择快速交易": the configured names, the one of CurAddedWT selected.
class QuickTradeChoiceDlg : public plat::Dialog {
public:
    static constexpr UINT kListId = 1001;
    QuickTradeChoiceDlg(plat::Window* parent, std::vector<int> entries, int selected)
        : plat::Dialog(Template(), parent), entries_(std::move(entries)), selected_(selected) {}
    int chosen = -1;  // entry index

protected:
    BOOL OnInitDialog() override {
        plat::Dialog::OnInitDialog();
        int row = 0;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            AddItemString(kListId, QuickTradeAt(entries_[i]).name);
            if (entries_[i] == selected_) row = static_cast<int>(i);
        }
        SetItemSel(kListId, row);
        return TRUE;
    }
    void OnOK() override {
        const int row = GetItemSel(kListId);
        if (row >= 0 && row < static_cast<int>(entries_.size())) chosen = entries_[static_cast<std::size_t>(row)];
        plat::Dialog::OnOK();
    }

private:
    static plat::DialogTemplate Template() {
        plat::DialogTemplate t;
        t.caption = "选择快速交易";
        t.size = plat::Size{300, 160};
        t.AddList(kListId, plat::Rect{12, 12, 288, 110});
        t.AddOkCancel();
        return t;
    }
    std::vector<int> entries_;
    int selected_;
};

void ChooseQuickTrade(plat::FrameWnd* frame) {
    std::vector<int> entries;
    for (int i = 0; i < 3; ++i)
        if (!QuickTradeAt(i).name.empty()) entries.push_back(i);
    // Nothing to choose, or a cancel: the choice ends (it never loops).
    if (entries.empty()) return;
    QuickTradeChoiceDlg dlg(frame, entries, g_CurAddedWT);
    if (dlg.DoModal() != IDOK || dlg.chosen < 0) return;
    g_CurAddedWT = dlg.chosen;
    plat::WriteProfileString(UserCommIni(), "Other", "CurAddedWT", std::to_string(g_CurAddedWT));
}

void AutoUpgrade(plat::FrameWnd* frame) {
    if (GetChromeSettings().whichScreen > 1) {
        ShowMessage(H(frame), "请在主屏进行自动升级!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const char* const kNoInfo = "无相关升级信息.请连接行情主站!";
    std::string arg;
    if (g_NoAutoup) {
        const std::string zip = plat::GetProfileString(Cfg(), "Other", "AutoUpZip", "vuro3_tcpip", 64);
        if (UpgradePackageName(zip + ".zip") != zip) {
            ShowMessage(H(frame), kNoInfo, MB_OK | MB_ICONINFORMATION);
            return;
        }
        arg = g_UpgradeWebAddress + zip + ".zip&vynw&" + kCoreVersion + "&0";
    } else {
        std::string bytes;
        const std::string path = plat::ResolveExisting(plat::JoinPath(g_HomePath, "tmp/needautoup.dat"));
        if (path.empty() || !plat::ReadWholeFile(path, bytes)) {
            ShowMessage(H(frame), kNoInfo, MB_OK | MB_ICONINFORMATION);
            return;
        }
        std::uint8_t notice[kAutoUpNoticeSize] = {};
        std::memcpy(notice, bytes.data(), std::min(bytes.size(), sizeof notice));
        notice[123] = 0;
        notice[2171] = 0;
        if (notice[0] == 0) {
            ShowMessage(H(frame), "当前程序已是最新的,不需要升级!", MB_OK | MB_ICONINFORMATION);
            return;
        }
        const std::string name = UpgradePackageName(reinterpret_cast<const char*>(notice + 5));
        if (name.empty()) {
            ShowMessage(H(frame), kNoInfo, MB_OK | MB_ICONINFORMATION);
            return;
        }
        const std::string package = "update/" + name + ".zip";
        plat::WriteProfileString(Cfg(), "HQHOST", "PrimaryHost", std::to_string(g_HostLists.Kind(0).preferred));
        if (plat::GetProfileInt(Cfg(), "Other", "HostUpgrade", 1) == 0) {
            ShowMessage(H(frame), "软件设置表示本站不支持通过行情主站来升级!", MB_OK | MB_ICONINFORMATION);
            return;
        }
        arg = package + "&vynw&" + kCoreVersion + (notice[2172] ? "&0" : "&1");
    }
    // We ship no updater: a failed start says nothing, as the command always did.
    std::string error;
    if (!plat::StartProgram({plat::JoinPath(g_AppPath, "updstagex.exe"), arg}, g_AppPath, nullptr, &error))
        DataLog("updater not started: " + error);
}

AboutSettings CurrentAboutSettings() {
    AboutSettings s;
    s.title = g_TitleName.empty() ? g_ProductTitle : g_TitleName;
    s.shareMode = g_ShareMode;
    s.terminalMode = GetChromeSettings().terminalMode;
    s.showVersion = g_ShowVersoin;
    s.versionText = g_VersionText;
    s.riskPost = g_RiskPost;
    s.aboutUrl = g_AboutURL;
    s.hiddenAbout = g_HiddenAboutMode;
    return s;
}

std::string TimeText(int hhmmss) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hhmmss / 10000 % 100, hhmmss / 100 % 100, hhmmss % 100);
    return buf;
}

int g_StartDate = 0, g_StartTime = 0;

}  // namespace

void SetConfiguredProgram(const std::string& program, const std::string& args) {
    g_LinkProgram = program;
    g_LinkArgs = args;
    g_LinkProgramSet = true;
}

QuickTradeEntry QuickTradeAt(int i) {
    QuickTradeEntry e;
    if (i < 0 || i > 2) return e;
    e.name = plat::GetProfileString(Cfg(), "Interface", "TradeProgram" + std::to_string(i + 1), "", 50);
    e.target = plat::GetProfileString(Cfg(), "Interface", "TradeTarget" + std::to_string(i + 1), "", 260);
    return e;
}

std::string UpgradePackageName(const std::string& address) {
    const std::size_t slash = address.find_last_of("/\\");
    std::string file = slash == std::string::npos ? address : address.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    if (dot != std::string::npos) file.resize(dot);
    if (file.empty() || file[0] == '.' || file.find("..") != std::string::npos) return {};
    for (char c : file)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '-') return {};
    return file;
}

void LoadFrameProgramSettings() {
    g_QuickTradeOn = plat::GetProfileInt(UserIni(), "Other", "QuickTrade", 0);
    g_OutsideTradeOn = plat::GetProfileInt(UserIni(), "Other", "OutsideTrade", 0);
    g_UpgradeWebAddress = plat::GetProfileString(Cfg(), "Other", "UpgradeWebAddress", "", 255);
    g_ReportServiceURL = plat::GetProfileString(Cfg(), "Other", "ReportServiceURL", "", 255);
    while (!g_ReportServiceURL.empty() && g_ReportServiceURL.back() == '/') g_ReportServiceURL.pop_back();
}

void InstallFramePrograms(plat::FrameWnd* frame) {
    LoadFrameProgramSettings();
    const plat::SystemTime now = plat::Now();
    g_StartDate = now.wYear * 10000 + now.wMonth * 100 + now.wDay;
    g_StartTime = now.wHour * 10000 + now.wMinute * 100 + now.wSecond;
    InstallSystemStatusDlg();
    SetSystemStatusFactsSource([] {
        SystemStatusFacts f;
        f.title = g_TitleName.empty() ? g_ProductTitle : g_TitleName;
        f.startDate = g_StartDate;
        f.startTime = TimeText(g_StartTime);
        f.mainConnectDate = g_MainConnectTime.date;
        f.mainConnectTime = TimeText(g_MainConnectTime.time);
        f.mainHostName = GetChromeSettings().chosenHostName;
        return f;
    });
    frame->OnCommandId(kCmdSystemState, [frame] {
        if (GetFrameHooks().showSystemState) GetFrameHooks().showSystemState(frame);
    });
    frame->OnCommandId(kCmdAppAbout, [frame] { RunAbout(frame, CurrentAboutSettings()); });
    frame->OnCommandId(kCmdOutsideInfo, [frame] {
        RunRemembered(frame, Cfg(), "EXTERN", "INFOPATH", "外挂资讯", "请输入外挂资讯程序的路径:",
                      "执行外挂资讯程序失败!");
    });
    frame->OnUpdate(kCmdOutsideInfo, [](plat::CmdUI& ui) { ui.Enable(g_EXTERNINFO != 0); });
    frame->OnCommandId(kCmdInvestManager, [frame] {
        if (g_ExternInvest) {
            RunRemembered(frame, UserIni(), "OTHER", "INVESTPATH", "个人理财", "请输入理财程序的路径:", nullptr);
            return;
        }
        if (g_InvestRunning) return;
        g_InvestRunning = true;
        RefreshMarketQuotes(600, 0);
        // The investment library is not part of this program: its dialog does not open.
        DataLog("investment manager: the investment library is not present");
        g_InvestRunning = false;
    });
    for (UINT id : {kCmdTradeF12, kCmdTradeF12b}) {
        frame->OnCommandId(id, [frame] {
            if (g_QuickTradeOn && g_CurAddedWT >= 1) {
                frame->SendMessage(WM_COMMAND, g_CurAddedWT == 2 ? kCmdQuickTrade2 : kCmdQuickTrade1);
                return;
            }
            TradeProgram(frame);
        });
    }
    frame->OnCommandId(kCmdTradeF9, [frame] {
        if (QuickTradeConfigured()) {
            frame->SendMessage(WM_COMMAND, g_CurAddedWT == 2 ? kCmdQuickTrade2 : kCmdQuickTrade1);
            return;
        }
        TradeProgram(frame);
    });
    frame->OnCommandId(kCmdQuickTrade1, [frame] { TradeButton(frame, 1); });
    frame->OnCommandId(kCmdQuickTrade2, [frame] { TradeButton(frame, 2); });
    frame->OnCommandId(kCmdChooseQuickTrade, [frame] { ChooseQuickTrade(frame); });
    frame->OnCommandId(kCmdInfoCenterLogin, [frame] {
        char handle[32];
        std::snprintf(handle, sizeof handle, "%llX",
                      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(frame->GetSafeHwnd())));
        Launch("infocenter/Newsgate.exe", handle);
    });
    frame->OnCommandId(kCmdNetworkTool, [frame] {
        if (GetChromeSettings().terminalMode) {
            ShowMessage(H(frame), kTextRestricted, MB_OK | MB_ICONEXCLAMATION, 0);
            return;
        }
        Launch("Hopkit.exe");
    });
    frame->OnCommandId(kCmdRunConfiguredProgram, [frame] {
        std::string program = g_LinkProgram, args = g_LinkArgs;
        if (!g_LinkProgramSet) {
            program = plat::GetProfileString(Cfg(), "EXTERN", "LinkProgram", "", 255);
            args = plat::GetProfileString(Cfg(), "EXTERN", "LinkProgramArgs", "", 255);
        }
        if (Launch(program, args)) return;
        const std::string text = "运行[" + program + "]出错,\r\n请先安装此程序模块!\r\n" + args;
        ShowMessage(H(frame), text.c_str(), MB_OK | MB_ICONEXCLAMATION);
    });
    frame->OnCommandId(kCmdAutoUpgrade, [frame] { AutoUpgrade(frame); });
}
