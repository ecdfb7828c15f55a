#pragma once
// The host lists of "connect.cfg": the least the communication dialogs and the
// speed probes need of the main frame's host-list store.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kMaxHostCount = 150;
// Name and address as a list keeps them (GBK bytes).
inline constexpr std::size_t kHostTextMax = 47;

struct HostEntry {
    std::string name;
    std::string address;
    std::uint16_t port = 7709;
    std::uint32_t weight = 0;      // 0..100
    std::string areas;             // comma-separated area numbers
    std::uint32_t hostType = 0;    // trading centres: 0..3
    std::string branches;          // comma-separated four-digit branch ids
};

struct HostList {
    std::vector<HostEntry> hosts;  // at most kMaxHostCount
    std::int16_t preferred = 0;
    std::int16_t preferredByType[4] = {0, 0, 0, 0};  // trading centres, per host type

    int Count() const { return static_cast<int>(hosts.size()); }
    bool Full() const { return Count() >= kMaxHostCount; }
    const HostEntry* At(int i) const {
        return i >= 0 && i < Count() ? &hosts[static_cast<std::size_t>(i)] : nullptr;
    }
};

// The kinds 0..6 of the probes and the dialogs, and the further lists.
// 0 and 6: the two quote-host lists; 1: advanced (Level-2) hosts; 2 and 5:
// extended-market hosts (5 for the extended account); 3 and 4: further quote hosts.
inline constexpr int kHostKindCount = 7;

struct HostLists {
    HostList byKind[kHostKindCount];
    HostList info;
    HostList trade;     // trading centres of host types 0..3
    HostList vipTrade;

    // Kinds outside 1..6 mean kind 0.
    HostList& Kind(int kind) { return byKind[kind >= 1 && kind < kHostKindCount ? kind : 0]; }
    const HostList& Kind(int kind) const { return byKind[kind >= 1 && kind < kHostKindCount ? kind : 0]; }
};

// Section of a kind's list in "connect.cfg".
const char* HostKindSection(int kind);

// Reads every list the file carries; a list the file does not carry gets count 0.
// Counts are cut to kMaxHostCount, texts to kHostTextMax bytes, weights to 0..100.
void LoadHostLists(HostLists& lists, const std::string& path);
// Writes every list with at least one host; a list with none leaves its section.
// False when a write failed.
bool SaveHostLists(const HostLists& lists, const std::string& path);

// The store of the main frame, and its file (g_AppPath + "/connect.cfg").
extern HostLists g_HostLists;
std::string HostListFile();
