/*
 * Reads two ini files into global settings: the information file for broker companies, branches
 * and switches, and the program folder's market file for the extended-market switches. Each value
 * has a default, so a missing file or key still leaves every setting defined. Both loaders
 * overwrite the globals in place and can be run again; the folder paths and g_InfoIniName must be
 * set before.
 */
#include "app/config/broker_settings.h"

#include <algorithm>
#include <cstdio>

#include "comm/comm_settings_dlg.h"
#include "comm/ext_connect_dlg.h"
#include "core/data_hooks.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/user_options.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

// The number is padded to two digits: stem "companyid" with 3 gives "companyid_03".
std::string Key(const char* stem, int n) {
    char b[40];
    std::snprintf(b, sizeof b, "%s_%02d", stem, n);
    return b;
}

int Count(const std::string& file, const char* section, const char* key) {
    // A missing count reads as 1, a negative one becomes 0 and a large one stops at
    // kMaxBrokerEntries, which bounds the loops below whatever the file says.
    return std::clamp(plat::GetProfileInt(file, section, key, 1), 0, kMaxBrokerEntries);
}

}  // namespace

std::string CompanyBranchListFile() {
    // The name comes from configuration; requiring a plain file name keeps the result inside the
    // user folder.
    const std::string name = plat::IsPlainChildName(g_InfoIniName) ? g_InfoIniName : std::string("vyninfo.ini");
    return g_HomePath + name;
}

void LoadCompanyBranchList() {
    const std::string file = CompanyBranchListFile();
    g_BrokerCompanies.clear();
    const int companies = Count(file, "company", "company_num");
    // Keys count from 1 while the vector counts from 0, so companyid_01 lands at index 0. With no
    // file at all the list gets one entry, id 0 and name "***".
    for (int n = 1; n <= companies; ++n) {
        BrokerCompany c;
        // Ids keep their low 16 bits: 65537 would be stored as 1.
        c.id = static_cast<std::uint16_t>(plat::GetProfileInt(file, "company", Key("companyid", n), 0));
        c.name = plat::GetProfileString(file, "company", Key("companystr", n), "***", 29);
        c.isMeta = static_cast<std::uint8_t>(plat::GetProfileInt(file, "company", Key("ismeta", n), 0));
        g_BrokerCompanies.push_back(std::move(c));
    }
    g_BrokerBranches.clear();
    const int branches = Count(file, "branch", "branch_num");
    for (int n = 1; n <= branches; ++n) {
        BrokerBranch b;
        b.id = static_cast<std::uint16_t>(plat::GetProfileInt(file, "branch", Key("branchid", n), 0));
        // The size 29 includes the terminator, so 28 bytes of the name are kept.
        b.name = plat::GetProfileString(file, "branch", Key("branchstr", n), "***", 29);
        g_BrokerBranches.push_back(std::move(b));
    }
    InfoSwitches& s = g_InfoSwitches;
    s.expandAllTree = static_cast<std::uint16_t>(plat::GetProfileInt(file, "Gn", "ExpandAllTree", 1));
    const char* roll[5] = {"rollinfo_slow", "rollinfo_slow2", "rollinfo_slow3", "rollinfo_slow4", "rollinfo_slow5"};
    for (int i = 0; i < 5; ++i) s.rollInfoSlow[i] = static_cast<std::uint16_t>(plat::GetProfileInt(file, "Gn", roll[i], 0));
    s.statusBarShow = plat::GetProfileString(file, "gn", "statusbar_show", "", 199);
    s.meta2StartMeta = static_cast<std::uint32_t>(plat::GetProfileInt(file, "Gn", "Meta2_StartMeta", 0));
}

void LoadExtMarketOem() {
    const std::string file = g_AppPath + "dsmarket.dat";
    const char* oem = "OEM";
    g_FundMarketName = plat::GetProfileString(file, oem, "DSOEMName", "扩展行情", 49);
    // The communication settings hold their own copy of the name, so code that changes one later
    // has to change the other.
    g_CommSettingsConfig.extMarketName = g_FundMarketName;
    g_DSTabFirst = plat::GetProfileInt(file, oem, "DSTabFirst", 0);
    g_HasHKMarket = plat::GetProfileInt(file, oem, "HasHKMarket", 0);
    g_HasGZQHMarket = plat::GetProfileInt(file, oem, "HasGZQHMarket", 0);
    g_HasFundMarket = plat::GetProfileInt(file, oem, "HasFundMarket", 0);
    g_HasQSFundMarket = plat::GetProfileInt(file, oem, "HasQSFundMarket", 0);
    g_HasGlobalZSMarket = plat::GetProfileInt(file, oem, "HasGlobalZSMarket", 0);
    g_ExtGroupsConfigured = plat::GetProfileInt(file, oem, "MustInGUI", 0);
    g_ExternDSURL = plat::GetProfileString(file, oem, "ExternDSURL", "", 199);
}
