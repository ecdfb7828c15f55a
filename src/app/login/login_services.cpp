/*
 * Fills the hooks with lambdas that read the login globals at each call, so the account, password
 * and host flags of a later login are seen without installing again.
 */
#include "app/login/login_services.h"

#include <string>

#include "app/login/login_state.h"
#include "comm/ext_host.h"
#include "comm/login_session.h"
#include "comm/request_catalogue.h"
#include "comm/supervision.h"
#include "core/data_hooks.h"
#include "core/ui_utils.h"
#include "libs/usercomm/user_comm.h"
#include "platform/process.h"

void InstallLoginServices() {
    if (!g_pUserComm) g_pUserComm = NewUserCommModule();

    // The current services are copied, changed in one member and set back, so members filled in
    // elsewhere keep their values.
    FrameServices frame = GetFrameServices();
    frame.clearLoginAccountMode = [] { g_LoginAccountMode = 0; };
    SetFrameServices(std::move(frame));

    GetCatalogueHooks().userCommLogin = [](UserCommLogin& who) {
        // Without the module or outside Level-2 the hook returns false and leaves who untouched.
        if (!g_pUserComm || !g_Level2Mode2) return false;
        g_pUserComm->LoginLevel(who.level);
        who.moduleWord = g_pUserComm->ModuleWord();
        who.account = g_pUserComm->Account();
        return true;
    };

    ExtHostServices ext = GetExtHostServices();
    ext.userName = [] { return g_UserAccount; };
    ext.password = [] { return g_UserPass; };
    ext.extLoginValue = [] {
        // Starts at 0, so the login value is 0 when there is no module.
        std::uint16_t v[2] = {0, 0};
        if (g_pUserComm) g_pUserComm->ExtLoginValues(v);
        return v[0];
    };
    SetExtHostServices(std::move(ext));

    SetOpenPageHook([](const std::string& url) { plat::OpenWithDesktop(url); });
    GetDataHooks().mainHostOffersDayFiles = [] { return g_HostNewMinuteProtocol != 0; };
    GetUiStateHooks().enhancedQuoteService = [] { return g_HostOptionFlag != 0; };
}

void ReleaseLoginServices() { DelUserCommModule(&g_pUserComm); }
