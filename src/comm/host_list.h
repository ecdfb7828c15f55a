#pragma once
// The host lists: the host sections of "connect.cfg" (quote, information,
// trading, VIP trading and extended-market hosts, the relay list, the RZ and
// finance-data hosts), the lists the application reads from the enciphered host
// file, and the store the dialogs and the speed probes work on.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ProxySettings;

inline constexpr int kMaxHostCount = 150;
// Name, address and area list as a list keeps them (GBK bytes).
inline constexpr std::size_t kHostTextMax = 47;
// Broker branch ids (Yybids).
inline constexpr std::size_t kBrokerIdsMax = 97;

struct HostEntry {
    std::string name;
    std::string address;
    std::uint16_t port = 7709;
    std::uint32_t weight = 0;      // 0..100
    std::string areas;             // comma-separated area numbers
    std::uint32_t hostType = 0;    // trading centres: 0..3
    std::string branches;          // broker branch ids (Yybids), comma-separated four-digit ids
};

struct HostList {
    std::vector<HostEntry> hosts;  // at most kMaxHostCount
    std::int16_t preferred = 0;    // PrimaryHost
    std::int16_t preferredByType[4] = {0, 0, 0, 0};  // trading centres, per host type

    int Count() const { return static_cast<int>(hosts.size()); }
    bool Full() const { return Count() >= kMaxHostCount; }
    const HostEntry* At(int i) const {
        return i >= 0 && i < Count() ? &hosts[static_cast<std::size_t>(i)] : nullptr;
    }
};

// The kinds 0..6 of the probes and the dialogs.
inline constexpr int kHostKindCount = 7;

struct HostLists {
    // 0 [HQHOST] (or, for the advanced login, a copy of 1); 1 the advanced
    // quote hosts ([L2HOST] of the host file); 2 [DSHOST]; 3 [HQHOST2],
    // 4 [HQHOST3] and 6 [TRYHQHOST], further quote hosts; 5 the extended-market
    // hosts of the host file (its [DSHOST], for the extended account).
    HostList byKind[kHostKindCount];
    HostList info;      // [INFOHOST]
    HostList trade;     // [WTHOST]: trading centres of host types 0..3
    HostList vipTrade;  // [VipWtHost]
    HostList vip;       // [VIPHOST] of the host file
    HostList vip2;      // [VIPHOST2] of the host file
    HostList rz;        // [RZHost]
    HostList finance;   // [CWSys]
    // Kind 0 holds the advanced list, not [HQHOST]: the store's save leaves
    // [HQHOST] alone.
    bool mainIsAdvanced = false;

    // Kinds outside 1..6 mean kind 0.
    HostList& Kind(int kind) { return byKind[kind >= 1 && kind < kHostKindCount ? kind : 0]; }
    const HostList& Kind(int kind) const { return byKind[kind >= 1 && kind < kHostKindCount ? kind : 0]; }
};

// ---- Reading a list ----

// Where a list is read from: the profile functions on a file, or another reader
// with their rules (the enciphered host file).
struct HostListSource {
    std::function<int(std::string_view section, std::string_view key, int def)> getInt;
    // The value cut to bufBytes - 1 GBK bytes (UTF-8).
    std::function<std::string(std::string_view section, std::string_view key, std::size_t bufBytes)> getString;

    static HostListSource ProfileFile(const std::string& path);
};

// The keys of one list. Keys of hosts carry the 1-based number as two digits.
struct HostListKeys {
    const char* section;
    std::uint16_t defaultPort;
    const char* count = "HostNum";
    const char* name = "HostName";
    const char* address = "IPAddress";
    const char* port = "Port";
    const char* brokerIds = nullptr;  // null: the list has none
    bool hostTypes = false;           // HostType%02d ([WTHOST] only)
    bool typePrimaries = false;       // PrimaryHost1..3, the trading centres' preferred hosts by type
};

// The list's hosts: HostNum clamped to 0..150; texts cut to kHostTextMax bytes,
// broker ids to kBrokerIdsMax; a port outside 1..65535 gives the default; a
// weight outside 0..100 is clamped. With readPrimary PrimaryHost (default 0):
// negative gives 0, beyond the last host the last host (0 for an empty list).
// The list is replaced; its other preferred indices start at 0.
void ReadHostList(HostList& list, const HostListSource& source, const HostListKeys& keys, bool readPrimary);

// ---- "connect.cfg" ----

// Reads the sections of the given lists, each pointer may be null (that
// section is skipped): [HQHOST] main (7709), [INFOHOST] (7711), [WTHOST]
// trading (7708, with host types and its three preferred hosts by type),
// [VipWtHost] (7708), [DSHOST] extended (7721); broker ids as Yybids%02d.
// With useAdvancedAsMain the main list then becomes a copy of the advanced
// list of g_HostLists. With a relay record, the relay list of [VYNPROXY]: IP,
// Desc (48 bytes each) and Port (443) for entry 0, then IPk, Desck, Portk for
// k = 2..10 up to the first empty IPk; its relay entries are zeroed first and
// relayCount becomes 1 + the entries found after the first. The other fields
// of the record (proxy, relay switch and index) are left alone.
void LoadHostLists(HostList* main, HostList* info, HostList* trading, HostList* vipTrading, HostList* ext,
                   ProxySettings* relay, bool readPrimary, const std::string& path, bool useAdvancedAsMain = false);

// Writes the same sections, in one rewrite of the file. For each list with at
// least one host: PrimaryHost (only with writePrimary; for [WTHOST] also
// PrimaryHost1..3), HostNum, and per host HostName, IPAddress, Port, Weight
// (only above 0; a key left from an earlier save is removed), Areas and Yybids;
// HostType is never written. Keys of hosts beyond the new count are removed. A
// list without hosts leaves its section as it is. The relay list is written
// only when its first address is set: IP, Desc, Port, then all nine further
// entries (empty ones too). False when the file could not be written.
bool SaveHostLists(const HostList* main, const HostList* info, const HostList* trading, const HostList* vipTrading,
                   const HostList* ext, const ProxySettings* relay, bool writePrimary, const std::string& path);

// [RZHost] (HostNum, HostName, IPAddress, Port 7709, Weight, Areas) and [CWSys]
// (CWHostNum, CWHostName, CWHost, CWPort 7711, Weight, Areas); null skips a
// list. The save writes a list only when it has hosts (weights as above).
void LoadRzAndFinanceHosts(HostList* rz, HostList* finance, const std::string& path);
bool SaveRzAndFinanceHosts(const HostList* rz, const HostList* finance, const std::string& path);

// The store's lists of a file: the five lists above with their preferred
// hosts, kinds 3, 4 and 6, and the RZ and finance lists; a list the file does
// not carry gets count 0. The host file's lists (kinds 1 and 5, the VIP lists)
// stay as they are.
void LoadHostLists(HostLists& lists, const std::string& path);
// Writes the same lists (with their preferred hosts); [HQHOST] not while the
// main list is the advanced one. False when a write failed.
bool SaveHostLists(const HostLists& lists, const std::string& path);

// ---- The account module's hosts (the host file's [USERHOST]) ----
#pragma pack(push, 1)
struct UserHostList {
    std::uint8_t count;           // always 3 once read
    char address[3][49];          // IPAddress, BakIPAddress, BakIPAddress2 (GBK, 48 bytes)
    std::uint32_t port[3];        // Port, BakPort, BakPort2
};
#pragma pack(pop)
static_assert(sizeof(UserHostList) == 160);
static_assert(offsetof(UserHostList, address) == 1 && offsetof(UserHostList, port) == 148);

// The store of the main frame, and its file (g_AppPath + "/connect.cfg").
extern HostLists g_HostLists;
std::string HostListFile();
