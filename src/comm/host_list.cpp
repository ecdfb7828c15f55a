#include "comm/host_list.h"

#include <algorithm>
#include <cstdio>

#include "core/globals.h"
#include "platform/profile.h"
#include "platform/text.h"

HostLists g_HostLists;

namespace {

const char* const kKindSections[kHostKindCount] = {"HQHOST", "VIPHOST", "DSHOST", "HQHOST2",
                                                  "HQHOST3", "L2DSHOST", "TRYHQHOST"};

std::string Key(const char* base, int n) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%02d", base, n);
    return buf;
}

std::string Cut(const std::string& utf8, std::size_t maxBytes) {
    const std::string g = plat::Utf8ToGbk(utf8);
    return plat::GbkToUtf8(std::string_view(g).substr(0, plat::GbkPrefixLength(g, maxBytes)));
}

void LoadOne(HostList& list, const std::string& path, const char* section, bool trade) {
    list = HostList{};
    int n = plat::GetProfileInt(path, section, "HostNum", 0);
    n = std::clamp(n, 0, kMaxHostCount);
    for (int i = 0; i < n; ++i) {
        HostEntry h;
        h.name = Cut(plat::GetProfileString(path, section, Key("HostName", i + 1), ""), kHostTextMax);
        h.address = Cut(plat::GetProfileString(path, section, Key("IPAddress", i + 1), ""), kHostTextMax);
        const int port = plat::GetProfileInt(path, section, Key("Port", i + 1), 7709);
        h.port = static_cast<std::uint16_t>(port > 0 && port <= 65535 ? port : 7709);
        h.weight = static_cast<std::uint32_t>(std::clamp(plat::GetProfileInt(path, section, Key("Weight", i + 1), 0), 0, 100));
        h.areas = Cut(plat::GetProfileString(path, section, Key("Areas", i + 1), ""), 49);
        if (trade) {
            h.hostType = static_cast<std::uint32_t>(std::clamp(plat::GetProfileInt(path, section, Key("HostType", i + 1), 0), 0, 3));
            h.branches = Cut(plat::GetProfileString(path, section, Key("Branches", i + 1), ""), 99);
        }
        list.hosts.push_back(std::move(h));
    }
    auto pref = [&](const char* key) {
        const int p = plat::GetProfileInt(path, section, key, 0);
        return static_cast<std::int16_t>(p >= 0 && p < n ? p : 0);
    };
    list.preferred = pref("PrimaryHost");
    if (trade) {
        list.preferredByType[0] = list.preferred;
        list.preferredByType[1] = pref("PrimaryHost1");
        list.preferredByType[2] = pref("PrimaryHost2");
        list.preferredByType[3] = pref("PrimaryHost3");
    }
}

bool SaveOne(const HostList& list, const std::string& path, const char* section, bool trade) {
    if (list.Count() < 1) return true;
    bool ok = true;
    auto put = [&](const std::string& key, const std::string& v) { ok = plat::WriteProfileString(path, section, key, v) && ok; };
    const int n = std::min(list.Count(), kMaxHostCount);
    put("HostNum", std::to_string(n));
    put("PrimaryHost", std::to_string(trade ? list.preferredByType[0] : list.preferred));
    if (trade)
        for (int t = 1; t < 4; ++t) put("PrimaryHost" + std::to_string(t), std::to_string(list.preferredByType[t]));
    for (int i = 0; i < n; ++i) {
        const HostEntry& h = list.hosts[static_cast<std::size_t>(i)];
        put(Key("HostName", i + 1), h.name);
        put(Key("IPAddress", i + 1), h.address);
        put(Key("Port", i + 1), std::to_string(h.port));
        put(Key("Weight", i + 1), std::to_string(h.weight));
        put(Key("Areas", i + 1), h.areas);
        if (trade) {
            put(Key("HostType", i + 1), std::to_string(h.hostType));
            put(Key("Branches", i + 1), h.branches);
        }
    }
    // Hosts beyond the new count (after a delete) must not come back on reading.
    for (int i = n; i < kMaxHostCount; ++i) {
        if (!plat::FindProfileString(path, section, Key("HostName", i + 1))) break;
        for (const char* k : {"HostName", "IPAddress", "Port", "Weight", "Areas", "HostType", "Branches"})
            plat::WriteProfileString(path, section, Key(k, i + 1), nullptr);
    }
    return ok;
}

}  // namespace

const char* HostKindSection(int kind) { return kKindSections[kind >= 1 && kind < kHostKindCount ? kind : 0]; }

void LoadHostLists(HostLists& lists, const std::string& path) {
    for (int k = 0; k < kHostKindCount; ++k) LoadOne(lists.byKind[k], path, kKindSections[k], false);
    LoadOne(lists.info, path, "INFOHOST", false);
    LoadOne(lists.trade, path, "WTHOST", true);
    LoadOne(lists.vipTrade, path, "VipWtHost", true);
}

bool SaveHostLists(const HostLists& lists, const std::string& path) {
    bool ok = true;
    for (int k = 0; k < kHostKindCount; ++k) ok = SaveOne(lists.byKind[k], path, kKindSections[k], false) && ok;
    ok = SaveOne(lists.info, path, "INFOHOST", false) && ok;
    ok = SaveOne(lists.trade, path, "WTHOST", true) && ok;
    ok = SaveOne(lists.vipTrade, path, "VipWtHost", true) && ok;
    return ok;
}

std::string HostListFile() { return g_AppPath + "/connect.cfg"; }
