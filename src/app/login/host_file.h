#pragma once
// The enciphered host file of the program folder: the advanced quote hosts,
// the extended-market hosts of the extended account, the VIP quote hosts, the
// account module's and the feed client's hosts, and the broker and product
// descriptions. Read through the utility library's reader (libs/gear/vyn_ini.h).
#include <cstdint>
#include <string>
#include <vector>

#include "comm/host_list.h"

// The key of the host file: a setting of the program (connect.cfg [Interface]
// HostFileKey), this value by default.
inline constexpr const char* kDefaultHostFileKey = "harbour@mist";
extern std::string g_HostFileKey;
// The host file's name in the program folder, set by the edition: "testcomte.dat",
// "sscomte.dat" in the HK edition (start-up sets it).
extern std::string g_HostFileName;
// The file of the broker's VIP lists (kind 1 with the broker's name).
inline constexpr const char* kBrokerHostFileName = "qscomte.dat";

// [USERHOST]: the account module's hosts and the kind of its new user hosts.
extern UserHostList g_UserHostList;
extern int g_NewUserHostType;
// [FHOST]: the push-data host of the feed client.
extern std::string g_FeedHostAddress;  // 48 bytes
extern std::uint32_t g_FeedHostPort;   // 7715
// [QSDesc] and [ProductDesc].
struct ProductDesc {
    std::string productChar;  // one character
    std::string desc;         // 20 bytes
};
extern std::vector<std::string> g_QSDescs;        // at most 100, 10 bytes each
extern std::vector<ProductDesc> g_ProductDescs;   // at most 100

// Reads one group of the host file; 0 when the file cannot be opened (the
// lists of that kind are kept as they were), else 1.
//  1 [VIPHOST] and [VIPHOST2] into g_HostLists.vip and .vip2 (from
//    kBrokerHostFileName with useBrokerName); 2 [L2HOST] into kind 1;
//  3 [USERHOST] into g_UserHostList (ports 7715, count 3); 4 [FHOST];
//  6 [DSHOST] into kind 5 (port 7721); 7 [QSDesc] and [ProductDesc].
// Lists get HostNum 0..150 hosts, default port 7709 unless stated.
int ReadHostFile(int kind, bool useBrokerName, const std::string& key);

// Every value above back to its start value (tests).
void ResetHostFileState();
