#pragma once
// The configuration fixture with the login's state put back as well, and the
// host file written as the program reads it.
#include "app/login/host_file.h"
#include "app/login/login_config.h"
#include "app/login/login_state.h"
#include "comm/comm_globals.h"
#include "comm/host_list.h"
#include "config_fixture.h"
#include "core/message_box.h"
#include "libs/gear/vyn_ini.h"
#include "platform/userstore.h"

namespace logintest {

inline void ResetLogin() {
    ResetLoginConfig();
    ResetHostFileState();
    ResetLoginState();
    ResetCommGlobals();
    g_HostLists = HostLists{};
    g_MessageTitle.clear();
    g_ProductTitle = "穹岱汐证券分析交易系统";
}

class LoginTest : public cfgtest::ConfigTest {
protected:
    void SetUp() override {
        cfgtest::ConfigTest::SetUp();
        ResetLogin();
        plat::TheUserStore().SetFolder(home.str());
    }
    void TearDown() override {
        plat::TheUserStore().SetFolder("");
        ResetLogin();
        cfgtest::ConfigTest::TearDown();
    }
    std::string Cfg() const { return app.str() + "connect.cfg"; }
    // The host file (UTF-8 text, GBK in the file) enciphered with the program's key.
    void WriteHostFile(const std::string& name, const std::string& utf8,
                  const std::string& key = kDefaultHostFileKey) {
        ASSERT_TRUE(gear::WriteVynIni(app.str() + name, plat::Utf8ToGbk(utf8), key));
    }
};

}  // namespace logintest
