/*
 * Prepares the state that the whole program shares. InitSharedState checks clock and screen, then
 * fills the edition defaults, flags, date and time and work buffers, and registers the messages
 * last. PostRegisteredMessage relies on that step, because until then the folder forms carry only
 * their bare suffix. The two release functions free the buffers and the flags separately.
 */
#include "app/startup/shared_state.h"

#include <algorithm>
#include <ctime>

#include "app/startup/edition.h"
#include "comm/login_session.h"
#include "comm/main_frame_replies.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "platform/clock.h"
#include "platform/ipc.h"
#include "platform/msgbox.h"
#include "platform/sysmetrics.h"
#include "platform/window.h"

EditionConfig g_Edition;
StateFlagBlock* g_pStateFlags = nullptr;
std::vector<std::uint8_t> g_StartupBufA;
std::vector<std::uint8_t> g_StartupBufB;
std::vector<std::uint8_t> g_StartupWorkBuf;
std::string g_TitleBuffer;
int g_TodayTime = 0;
// A function set here replaces the matching check in InitSharedState; an empty one leaves the real
// clock or screen in use.
SharedStateChecks g_SharedStateChecks;

// Each row holds name, id and folderForm. The order must match kSuffixes and
// RegisteredMessageIndex. "_CLOSECLIENT" stands here twice, once bound to the folder and once for
// every program, so the index and not the name tells them apart.
RegisteredMessage g_RegisteredMessages[kRegisteredMessageCount] = {
    {"Query_Account", 0, true},     {"Return_Account", 0, true},         {"Exit_Getmsg", 0, true},
    {"_CLOSECLIENT", 0, true},      {"Stock", 0, false},                 {"Query_Trade_Stock_Code", 0, false},
    {"Vyn_Refresh_AllHQ", 0, false}, {"_CLOSECLIENT", 0, false},
};

namespace {

// The suffixes of the folder forms, in the table's order.
const char* const kSuffixes[kRegisteredMessageCount] = {"Query_Account",     "Return_Account", "Exit_Getmsg",
                                                        "_CLOSECLIENT",      "Stock",          "Query_Trade_Stock_Code",
                                                        "Vyn_Refresh_AllHQ", "_CLOSECLIENT"};

// Tests each field's range only, so month 0 or the year 1979 fails, but a day is not compared with
// the length of its month.
bool ClockReadable() {
    const plat::SystemTime t = plat::Now();
    return t.wYear >= 1980 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= 31;
}

}  // namespace

void SetEditionDefaults() {
    // Starts from an empty configuration, so values an edition set earlier are lost; its own
    // settings have to come after this call.
    g_Edition = EditionConfig{};
    g_Edition.hostFileName = "testcomte.dat";
    const char* captions[7] = {"系统检测", "使用指南", "", "行情+交易", "独立行情", "独立交易", "研究资讯"};
    std::copy(std::begin(captions), std::end(captions), g_Edition.modeCaptions);
    g_Edition.resourceLibrary = "skinpak.dll";
    g_Edition.ribbonLibrary = "Bandres.dll";
    g_Edition.brokerId = "stdqs";
    g_Edition.sslProductName = "穹岱汐SSL";
    const char* methods[7] = {"认证口令", "数字证书", "OTP验证", "UKEY验证", "矩阵卡", "手机OTP验证", "短信口令"};
    std::copy(std::begin(methods), std::end(methods), g_Edition.loginMethodNames);
    g_Edition.rzProductName = "穹岱汐RZ";
    g_Edition.noticeFirstSwitch = 1;
    g_Edition.corpLinkText = "访问网站";
}

// Both kinds of slash become spaces and nothing is put between the parts: "/opt/app/" with "Stock"
// gives " opt app Stock".
std::string FolderMessageName(const std::string& folder, const std::string& suffix) {
    std::string name = folder;
    std::replace(name.begin(), name.end(), '/', ' ');
    std::replace(name.begin(), name.end(), '\\', ' ');
    return name + suffix;
}

void RegisterProgramMessages() {
    for (int i = 0; i < kRegisteredMessageCount; ++i) {
        RegisteredMessage& m = g_RegisteredMessages[i];
        // Built from kSuffixes and not from the present name, so a second call does not put the
        // folder in front twice.
        m.name = m.folderForm ? FolderMessageName(g_AppPath, kSuffixes[i]) : kSuffixes[i];
        m.id = plat::RegisterWindowMessage(m.name);
    }
}

// Gives 0 for an index outside the table or an empty name. A folder form gives 1 or 0, the others
// whatever the broadcast returns.
int PostRegisteredMessage(RegisteredMessageIndex which, WPARAM wp, LPARAM lp) {
    if (which < 0 || which >= kRegisteredMessageCount) return 0;
    const RegisteredMessage& m = g_RegisteredMessages[which];
    if (m.name.empty()) return 0;
    const plat::IpcMessage msg = plat::MakeRegistered(m.name, wp, lp);
    // A folder form goes to the endpoint of our program folder only.
    if (m.folderForm) return plat::IpcPost(g_AppPath, msg) ? 1 : 0;
    return plat::IpcBroadcast(msg, plat::IpcEndpointIdFor(g_AppPath));
}

int InitSharedState() {
    const bool clockOk = g_SharedStateChecks.clockReadable ? g_SharedStateChecks.clockReadable() : ClockReadable();
    // Only this check stops the start, and it comes before any shared state is changed. A narrow
    // screen merely brings a warning.
    if (!clockOk) {
        ShowMessage(nullptr, "本机时间设置有问题,请检查", MB_OK | MB_ICONERROR);
        return 0;
    }
    const int width = g_SharedStateChecks.screenWidth ? g_SharedStateChecks.screenWidth()
                                                      : plat::GetSystemMetrics(SM_CXSCREEN);
    if (width < 800)
        ShowMessage(nullptr, "提示：建议将显示器的屏幕区域设置为800x600象素以上(推荐为1024X768,16位以上增强色)",
                    MB_OK | MB_ICONWARNING);

    // The settings (PreName) are read later: the fixed title keeps the built-in name.
    g_TitleBuffer = g_AppTitle;

    ShowMessage(nullptr, "风险揭示：本程序为穹岱汐软件内部测试版本，仅供测试软件BUG或演示功能之用。",
                MB_OK | MB_ICONWARNING, 0);
    SetEditionDefaults();

    // Deleting null does nothing, so a first and a repeated call work alike.
    delete g_pStateFlags;
    g_pStateFlags = new StateFlagBlock();
    const plat::SystemTime now = plat::Now();
    // Packs decimal digits: 5 March 2024, 09:05:03 gives 20240305 and 90503, the hour without a
    // leading zero.
    g_TodayDate = now.wYear * 10000 + now.wMonth * 100 + now.wDay;
    g_TodayTime = now.wHour * 10000 + now.wMinute * 100 + now.wSecond;
    g_ServerTime = static_cast<std::time_t>(plat::Time());

    g_StartupBufA.assign(kStartupBufBytes, 0);
    g_StartupBufB.assign(kStartupBufBytes, 0);
    g_StartupWorkBuf.assign(kStartupWorkBytes, 0);
    ResetMarketEvents();

    // The folder forms are made from g_AppPath, which must be set by now.
    RegisterProgramMessages();
    return 1;
}

void ReleaseWorkBuffers() {
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(g_StartupBufA);
    std::vector<std::uint8_t>().swap(g_StartupBufB);
    std::vector<std::uint8_t>().swap(g_StartupWorkBuf);
}

void ReleaseStateFlags() {
    delete g_pStateFlags;
    // Reset so that a second release, or a later InitSharedState, does not delete the block again.
    g_pStateFlags = nullptr;
}
