#include "app/login/host_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "libs/gear/vyn_ini.h"
#include "platform/paths.h"
#include "platform/text.h"

std::string g_HostFileKey = kDefaultHostFileKey;
std::string g_HostFileName = "testcomte.dat";
UserHostList g_UserHostList{};
int g_NewUserHostType = 0;
std::string g_FeedHostAddress;
std::uint32_t g_FeedHostPort = 7715;
std::vector<std::string> g_QSDescs;
std::vector<ProductDesc> g_ProductDescs;

namespace {

constexpr std::uint32_t kUserHostPort = 7715;
constexpr int kMaxDescs = 100;

std::string Key(const char* base, int n) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%02d", base, n);
    return buf;
}

// The host file as a list source.
HostListSource Source(gear::VynIniHandle h) {
    HostListSource s;
    s.getInt = [h](std::string_view section, std::string_view key, int def) {
        return gear::GetVYNProfileInt(section, key, def, h);
    };
    s.getString = [h](std::string_view section, std::string_view key, std::size_t bufBytes) {
        std::string v;
        gear::GetVYNProfileString(section, key, "", v, bufBytes, h);
        return v;
    };
    return s;
}

std::uint32_t Port(const HostListSource& s, const char* section, const char* key, std::uint32_t def) {
    const int v = s.getInt(section, key, static_cast<int>(def));
    return v > 0 && v <= 65535 ? static_cast<std::uint32_t>(v) : def;
}

void SetSlot(char* slot, std::size_t size, const std::string& utf8) {
    const std::string g = plat::Utf8ToGbk(utf8);
    std::memset(slot, 0, size);
    std::memcpy(slot, g.data(), plat::GbkPrefixLength(g, size - 1));
}

void ReadUserHosts(const HostListSource& s) {
    g_NewUserHostType = s.getInt("USERHOST", "NewUserHostType", 0);
    UserHostList u{};
    const char* addressKeys[3] = {"IPAddress", "BakIPAddress", "BakIPAddress2"};
    const char* portKeys[3] = {"Port", "BakPort", "BakPort2"};
    for (int i = 0; i < 3; ++i) {
        SetSlot(u.address[i], sizeof u.address[i], s.getString("USERHOST", addressKeys[i], sizeof u.address[i]));
        u.port[i] = Port(s, "USERHOST", portKeys[i], kUserHostPort);
    }
    u.count = 3;
    g_UserHostList = u;
}

void ReadDescs(const HostListSource& s) {
    g_QSDescs.clear();
    const int qs = std::clamp(s.getInt("QSDesc", "QSDescNum", 0), 0, kMaxDescs);
    for (int i = 1; i <= qs; ++i) g_QSDescs.push_back(s.getString("QSDesc", Key("QSDesc", i), 11));
    g_ProductDescs.clear();
    const int pd = std::clamp(s.getInt("ProductDesc", "ProductDescNum", 0), 0, kMaxDescs);
    for (int i = 1; i <= pd; ++i) {
        ProductDesc d;
        // One character, whatever its width.
        const std::string c = s.getString("ProductDesc", Key("ProductChar", i), 3);
        d.productChar = plat::Utf8CutToGbkBytes(c, !c.empty() && static_cast<unsigned char>(c[0]) < 0x80 ? 1 : 2);
        d.desc = s.getString("ProductDesc", Key("ProductDesc", i), 21);
        g_ProductDescs.push_back(std::move(d));
    }
}

}  // namespace

int ReadHostFile(int kind, bool useBrokerName, const std::string& key) {
    const std::string name = kind == 1 && useBrokerName ? std::string(kBrokerHostFileName) : g_HostFileName;
    gear::VynIniHandle h = gear::OpenVynIni(plat::JoinPath(g_AppPath, name), key);
    if (!h) return 0;
    const HostListSource s = Source(h);
    switch (kind) {
        case 1:
            ReadHostList(g_HostLists.vip, s, HostListKeys{"VIPHOST", 7709, "HostNum", "HostName", "IPAddress", "Port", "Yybids"}, false);
            ReadHostList(g_HostLists.vip2, s, HostListKeys{"VIPHOST2", 7709, "HostNum", "HostName", "IPAddress", "Port", "Yybids"}, false);
            break;
        case 2: ReadHostList(g_HostLists.Kind(1), s, HostListKeys{"L2HOST", 7709}, false); break;
        case 3: ReadUserHosts(s); break;
        case 4:
            g_FeedHostAddress = s.getString("FHOST", "IPAddress", 49);
            g_FeedHostPort = Port(s, "FHOST", "Port", kUserHostPort);
            break;
        case 6: ReadHostList(g_HostLists.Kind(5), s, HostListKeys{"DSHOST", 7721}, false); break;
        case 7: ReadDescs(s); break;
        default: break;
    }
    gear::CloseVynIni(h);
    return 1;
}

void ResetHostFileState() {
    g_HostFileKey = kDefaultHostFileKey;
    g_HostFileName = "testcomte.dat";
    g_UserHostList = UserHostList{};
    g_NewUserHostType = 0;
    g_FeedHostAddress.clear();
    g_FeedHostPort = kUserHostPort;
    g_QSDescs.clear();
    g_ProductDescs.clear();
}
