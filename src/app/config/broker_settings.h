#pragma once
// Broker and information settings of the information configuration file, and
// the extended-market settings of "dsmarket.dat" (its [OEM] switches; its
// [GUISet] market groups are read by LoadExtMarketGroups, core/ext_code_tables.h).
// The tables are in core/user_options.h.
#include <string>

// The file named by connect.cfg [Other] VynInfoIniName (g_InfoIniName), in the
// user folder; a name that is not a plain file name reads "vyninfo.ini".
// [company] company_num (default 1, 0..30), companyid_%02d, companystr_%02d
// (28 bytes, default "***"), ismeta_%02d; [branch] branch_num, branchid_%02d,
// branchstr_%02d; [Gn] ExpandAllTree (1), rollinfo_slow, rollinfo_slow2..5;
// [gn] statusbar_show (198 bytes); [Gn] Meta2_StartMeta.
void LoadCompanyBranchList();
std::string CompanyBranchListFile();

// "dsmarket.dat" [OEM] of the program folder: DSOEMName (48 bytes, default
// "扩展行情") into g_FundMarketName and the communication settings' copy,
// DSTabFirst, HasHKMarket, HasGZQHMarket, HasFundMarket, HasQSFundMarket,
// HasGlobalZSMarket, MustInGUI, ExternDSURL (198 bytes).
void LoadExtMarketOem();
