/*
 * Loads and saves host lists as sections of a profile file. Each list is paired with a constant
 * HostListKeys table, so that one reader, ReadHostList, and one writer, WriteList, serve sections
 * with different key names. The reader gets its values through the two callbacks of a
 * HostListSource and does not depend on a file itself. The save functions queue their changes in
 * one ProfileWriteSession and commit once at the end. g_HostLists is shared state: the pointer
 * form of LoadHostLists can copy its kind 1 into the main list, so that kind has to be filled
 * first.
 */
#include "comm/host_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "comm/comm_globals.h"
#include "core/globals.h"
#include "platform/profile.h"
#include "platform/text.h"

HostLists g_HostLists;

namespace {

constexpr int kRelaySlots = 10;
constexpr std::uint32_t kDefaultRelayPort = 443;

// Weight and Areas have no place in these tables: WriteList and ReadHostList use those two names
// for all sections.
const HostListKeys kMainKeys{"HQHOST", 7709, "HostNum", "HostName", "IPAddress", "Port", "Yybids"};
const HostListKeys kInfoKeys{"INFOHOST", 7711, "HostNum", "HostName", "IPAddress", "Port", "Yybids"};
// The two true values turn on hostTypes and typePrimaries, which the other tables leave off.
const HostListKeys kTradeKeys{"WTHOST", 7708, "HostNum", "HostName", "IPAddress", "Port", "Yybids", true, true};
const HostListKeys kVipTradeKeys{"VipWtHost", 7708, "HostNum", "HostName", "IPAddress", "Port", "Yybids"};
const HostListKeys kExtKeys{"DSHOST", 7721, "HostNum", "HostName", "IPAddress", "Port", "Yybids"};
// Further quote-host lists of the store (kinds 3, 4 and 6).
const HostListKeys kQuote2Keys{"HQHOST2", 7709, "HostNum", "HostName", "IPAddress", "Port", "Yybids"};
const HostListKeys kQuote3Keys{"HQHOST3", 7709, "HostNum", "HostName", "IPAddress", "Port", "Yybids"};
const HostListKeys kTryKeys{"TRYHQHOST", 7709, "HostNum", "HostName", "IPAddress", "Port", "Yybids"};
// Takes the default key names and a null brokerIds, so no branch ids are read or written for this
// section.
const HostListKeys kRzKeys{"RZHost", 7709};
const HostListKeys kFinanceKeys{"CWSys", 7711, "CWHostNum", "CWHostName", "CWHost", "CWPort"};

// Numbers are padded to two digits but not cut to them: 7 gives HostName07, 150 gives HostName150.
std::string Key(const char* base, int n) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%02d", base, n);
    return buf;
}

// The first entry has no number and the second is number 2: for "IP" entry 0 gives IP, entry 1
// gives IP2 and entry 9 gives IP10.
std::string RelayKey(const char* base, int entry) {
    return entry == 0 ? std::string(base) : std::string(base) + std::to_string(entry + 1);
}

// strnlen bounds the read to the field, so a text that fills all n bytes without a terminator is
// still read correctly.
std::string Field(const char* f, std::size_t n) { return plat::GbkToUtf8(std::string(f, strnlen(f, n))); }

// The limit of n - 1 is counted in GBK bytes, after the conversion; the zero fill then supplies
// the terminator. n must be at least 1.
void SetField(char* f, std::size_t n, const std::string& utf8) {
    const std::string g = plat::Utf8ToGbk(utf8);
    const std::size_t len = plat::GbkPrefixLength(g, n - 1);
    std::memset(f, 0, n);
    std::memcpy(f, g.data(), len);
}

void ReadRelayList(ProxySettings& p, const std::string& path) {
    std::memset(p.relayNames, 0, sizeof p.relayNames);
    std::memset(p.relayAddresses, 0, sizeof p.relayAddresses);
    std::memset(p.relayPorts, 0, sizeof p.relayPorts);
    int found = 0;
    for (int e = 0; e < kRelaySlots; ++e) {
        const std::string ip = plat::GetProfileString(path, "VYNPROXY", RelayKey("IP", e), "", 49);
        // Entry 0 is kept even when its address is empty; a later empty address ends the list, so
        // entries behind a gap are not read. With IP, IP2 and IP3 set and IP4 missing, the loop
        // stops at e = 3 with found = 2, and relayCount becomes 3.
        if (e > 0 && ip.empty()) break;
        SetField(p.relayAddresses[e], sizeof p.relayAddresses[e], ip);
        SetField(p.relayNames[e], sizeof p.relayNames[e],
                 plat::GetProfileString(path, "VYNPROXY", RelayKey("Desc", e), "", 49));
        const int port = plat::GetProfileInt(path, "VYNPROXY", RelayKey("Port", e), static_cast<int>(kDefaultRelayPort));
        p.relayPorts[e] = port > 0 && port <= 65535 ? static_cast<std::uint32_t>(port) : kDefaultRelayPort;
        if (e > 0) ++found;
    }
    p.relayCount = static_cast<std::int8_t>(1 + found);
}

void WriteRelayList(plat::ProfileWriteSession& s, const ProxySettings& p) {
    if (p.relayAddresses[0][0] == '\0') return;
    // All ten slots are written so that empty ones overwrite addresses of an earlier, longer list;
    // the reader stops at the first empty one.
    for (int e = 0; e < kRelaySlots; ++e) {
        s.WriteString("VYNPROXY", RelayKey("IP", e), Field(p.relayAddresses[e], sizeof p.relayAddresses[e]));
        s.WriteString("VYNPROXY", RelayKey("Desc", e), Field(p.relayNames[e], sizeof p.relayNames[e]));
        s.WriteInt("VYNPROXY", RelayKey("Port", e), p.relayPorts[e]);
    }
}

void WriteList(plat::ProfileWriteSession& s, const std::string& path, const HostList& list, const HostListKeys& k,
               bool writePrimary) {
    if (list.Count() < 1) return;
    const int n = std::min(list.Count(), kMaxHostCount);
    if (writePrimary) {
        // For a list with typePrimaries the value comes from preferredByType[0], not from
        // preferred. ReadHostList sets both alike, but code that changes the choice later must
        // update preferredByType[0] for it to be saved.
        s.WriteInt(k.section, "PrimaryHost", k.typePrimaries ? list.preferredByType[0] : list.preferred);
        if (k.typePrimaries)
            for (int t = 1; t < 4; ++t) s.WriteInt(k.section, "PrimaryHost" + std::to_string(t), list.preferredByType[t]);
    }
    s.WriteInt(k.section, k.count, n);
    for (int i = 0; i < n; ++i) {
        const HostEntry& h = list.hosts[static_cast<std::size_t>(i)];
        s.WriteString(k.section, Key(k.name, i + 1), h.name);
        s.WriteString(k.section, Key(k.address, i + 1), h.address);
        s.WriteInt(k.section, Key(k.port, i + 1), h.port);
        // A weight of 0 is the default: no key (nor one left from an earlier save).
        if (h.weight > 0) s.WriteInt(k.section, Key("Weight", i + 1), h.weight);
        else s.WriteString(k.section, Key("Weight", i + 1), nullptr);
        s.WriteString(k.section, Key("Areas", i + 1), h.areas);
        if (k.brokerIds) s.WriteString(k.section, Key(k.brokerIds, i + 1), h.branches);
    }
    // Hosts beyond the new count (after a delete) must not come back on reading.
    for (int i = n; i < kMaxHostCount; ++i) {
        // Looks in the file for the next host left from a longer list and stops at the first
        // missing name. Going from five hosts to three removes the keys numbered 04 and 05 and
        // ends at 06.
        if (!plat::FindProfileString(path, k.section, Key(k.name, i + 1))) break;
        // HostType is removed here although it is not written above, since a leftover type would
        // otherwise apply to a host added later under the same number. The null entries stand for
        // keys this list does not have.
        for (const char* base : {k.name, k.address, k.port, "Weight", "Areas", k.brokerIds, k.hostTypes ? "HostType" : nullptr})
            if (base) s.WriteString(k.section, Key(base, i + 1), nullptr);
    }
}

void ReadFile(HostList* list, const std::string& path, const HostListKeys& keys, bool readPrimary) {
    if (list) ReadHostList(*list, HostListSource::ProfileFile(path), keys, readPrimary);
}

}  // namespace

HostListSource HostListSource::ProfileFile(const std::string& path) {
    HostListSource s;
    // Both callbacks hold their own copy of the path, so the source stays usable after the
    // caller's string is gone.
    s.getInt = [path](std::string_view section, std::string_view key, int def) {
        return plat::GetProfileInt(path, section, key, def);
    };
    s.getString = [path](std::string_view section, std::string_view key, std::size_t bufBytes) {
        return plat::GetProfileString(path, section, key, "", bufBytes);
    };
    return s;
}

void ReadHostList(HostList& list, const HostListSource& src, const HostListKeys& k, bool readPrimary) {
    // Starting from a fresh list also resets the preferred indices, which therefore stay 0 when
    // readPrimary is false.
    list = HostList{};
    // The clamp comes before the reserve and the loop, so a count of -1 reads nothing and one of
    // 200 reads 150 hosts.
    const int n = std::clamp(src.getInt(k.section, k.count, 0), 0, kMaxHostCount);
    list.hosts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        HostEntry h;
        // The source expects a buffer size that includes the terminator, hence the + 1 on the text
        // limits.
        h.name = src.getString(k.section, Key(k.name, i + 1), kHostTextMax + 1);
        h.address = src.getString(k.section, Key(k.address, i + 1), kHostTextMax + 1);
        const int port = src.getInt(k.section, Key(k.port, i + 1), k.defaultPort);
        // The range is tested on the int, before the narrowing: 70000 would otherwise wrap to 4464
        // instead of giving the default port.
        h.port = static_cast<std::uint16_t>(port > 0 && port <= 65535 ? port : k.defaultPort);
        h.weight = static_cast<std::uint32_t>(std::clamp(src.getInt(k.section, Key("Weight", i + 1), 0), 0, 100));
        h.areas = src.getString(k.section, Key("Areas", i + 1), kHostTextMax + 1);
        if (k.brokerIds) h.branches = src.getString(k.section, Key(k.brokerIds, i + 1), kBrokerIdsMax + 1);
        if (k.hostTypes)
            h.hostType = static_cast<std::uint32_t>(std::clamp(src.getInt(k.section, Key("HostType", i + 1), 0), 0, 3));
        list.hosts.push_back(std::move(h));
    }
    if (!readPrimary) return;
    auto primary = [&](const std::string& key) {
        const int p = src.getInt(k.section, key, 0);
        // The inner max keeps the upper bound at 0 for an empty list; std::clamp with a bound of
        // -1 below 0 would be undefined. With three hosts a stored 7 becomes 2.
        return static_cast<std::int16_t>(std::clamp(p, 0, std::max(0, n - 1)));
    };
    list.preferred = primary("PrimaryHost");
    list.preferredByType[0] = list.preferred;
    if (k.typePrimaries)
        for (int t = 1; t < 4; ++t) list.preferredByType[t] = primary("PrimaryHost" + std::to_string(t));
}

void LoadHostLists(HostList* main, HostList* info, HostList* trading, HostList* vipTrading, HostList* ext,
                   ProxySettings* relay, bool readPrimary, const std::string& path, bool useAdvancedAsMain) {
    ReadFile(main, path, kMainKeys, readPrimary);
    ReadFile(info, path, kInfoKeys, readPrimary);
    ReadFile(trading, path, kTradeKeys, readPrimary);
    ReadFile(vipTrading, path, kVipTradeKeys, readPrimary);
    ReadFile(ext, path, kExtKeys, readPrimary);
    // Replaces what was just read from the main section. The address test avoids copying the list
    // onto itself. mainIsAdvanced is not set here.
    if (main && useAdvancedAsMain && main != &g_HostLists.Kind(1)) *main = g_HostLists.Kind(1);
    if (relay) ReadRelayList(*relay, path);
}

bool SaveHostLists(const HostList* main, const HostList* info, const HostList* trading, const HostList* vipTrading,
                   const HostList* ext, const ProxySettings* relay, bool writePrimary, const std::string& path) {
    plat::ProfileWriteSession s(path);
    if (main) WriteList(s, path, *main, kMainKeys, writePrimary);
    if (info) WriteList(s, path, *info, kInfoKeys, writePrimary);
    if (trading) WriteList(s, path, *trading, kTradeKeys, writePrimary);
    if (vipTrading) WriteList(s, path, *vipTrading, kVipTradeKeys, writePrimary);
    if (ext) WriteList(s, path, *ext, kExtKeys, writePrimary);
    if (relay) WriteRelayList(s, *relay);
    // With nothing queued, for example when all given lists are empty, there is no commit and the
    // result is true.
    return s.Pending() == 0 || s.Commit();
}

void LoadRzAndFinanceHosts(HostList* rz, HostList* finance, const std::string& path) {
    // These two sections are read and written without a preferred host, so preferred stays 0.
    ReadFile(rz, path, kRzKeys, false);
    ReadFile(finance, path, kFinanceKeys, false);
}

bool SaveRzAndFinanceHosts(const HostList* rz, const HostList* finance, const std::string& path) {
    plat::ProfileWriteSession s(path);
    if (rz) WriteList(s, path, *rz, kRzKeys, false);
    if (finance) WriteList(s, path, *finance, kFinanceKeys, false);
    return s.Pending() == 0 || s.Commit();
}

void LoadHostLists(HostLists& lists, const std::string& path) {
    LoadHostLists(&lists.Kind(0), &lists.info, &lists.trade, &lists.vipTrade, &lists.Kind(2), nullptr, true, path);
    // Kind 0 has just been read from its own section, so the next save may write it again.
    lists.mainIsAdvanced = false;
    ReadFile(&lists.Kind(3), path, kQuote2Keys, true);
    ReadFile(&lists.Kind(4), path, kQuote3Keys, true);
    ReadFile(&lists.Kind(6), path, kTryKeys, true);
    LoadRzAndFinanceHosts(&lists.rz, &lists.finance, path);
}

bool SaveHostLists(const HostLists& lists, const std::string& path) {
    plat::ProfileWriteSession s(path);
    // While kind 0 is a copy of kind 1, saving it would overwrite the ordinary quote hosts with
    // the advanced ones.
    if (!lists.mainIsAdvanced) WriteList(s, path, lists.Kind(0), kMainKeys, true);
    WriteList(s, path, lists.info, kInfoKeys, true);
    WriteList(s, path, lists.trade, kTradeKeys, true);
    WriteList(s, path, lists.vipTrade, kVipTradeKeys, true);
    WriteList(s, path, lists.Kind(2), kExtKeys, true);
    WriteList(s, path, lists.Kind(3), kQuote2Keys, true);
    WriteList(s, path, lists.Kind(4), kQuote3Keys, true);
    WriteList(s, path, lists.Kind(6), kTryKeys, true);
    WriteList(s, path, lists.rz, kRzKeys, false);
    WriteList(s, path, lists.finance, kFinanceKeys, false);
    return s.Pending() == 0 || s.Commit();
}

std::string HostListFile() { return g_AppPath + "/connect.cfg"; }
