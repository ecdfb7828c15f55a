#include "libs/gear/net_util.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "libs/gear/base64.h"
#include "platform/clock.h"

namespace gear {
namespace {

std::string Field(const char* f, std::size_t n) { return std::string(f, strnlen(f, n)); }

void Wipe(std::string& s) { std::fill(s.begin(), s.end(), '\0'); }

bool Recv(plat::Socket& s, void* buf, std::size_t n) {
    return s.ReceiveExact(buf, n, kDirectConnectTimeoutMs).ok();
}
bool Send(plat::Socket& s, const void* buf, std::size_t n) {
    return s.SendAll(buf, n, kDirectConnectTimeoutMs).ok();
}

// Reads an HTTP answer head up to the blank line (at most 4 KiB); true on "200".
bool ReadHttpAnswer(plat::Socket& s) {
    std::string head;
    char c = 0;
    while (head.size() < 4096) {
        if (!Recv(s, &c, 1)) return false;
        head.push_back(c);
        if (head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0) break;
    }
    if (head.size() >= 4096) return false;
    const auto sp = head.find(' ');
    return sp != std::string::npos && head.compare(sp + 1, 3, "200") == 0;
}

bool Socks4(plat::Socket& s, const std::string& host, int port) {
    std::array<std::uint8_t, 4> ip{};
    if (!plat::ResolveIPv4(host, ip).ok()) return false;
    const std::uint8_t req[9] = {4, 1, static_cast<std::uint8_t>(port >> 8), static_cast<std::uint8_t>(port),
                                 ip[0], ip[1], ip[2], ip[3], 0};
    std::uint8_t ans[8]{};
    return Send(s, req, sizeof req) && Recv(s, ans, sizeof ans) && ans[0] == 0 && ans[1] == 0x5A;
}

bool Socks5(plat::Socket& s, const std::string& host, int port, const ProxyRecord& p) {
    const std::uint8_t hello[4] = {5, 2, 0, 2};
    std::uint8_t ans[262]{};
    if (!Send(s, hello, sizeof hello) || !Recv(s, ans, 2) || ans[0] != 5) return false;
    if (ans[1] == 2) {
        std::string user = Field(p.proxyUser, sizeof p.proxyUser);
        std::string pass = Field(p.proxyPass, sizeof p.proxyPass);
        std::vector<std::uint8_t> auth{1, static_cast<std::uint8_t>(user.size())};
        auth.insert(auth.end(), user.begin(), user.end());
        auth.push_back(static_cast<std::uint8_t>(pass.size()));
        auth.insert(auth.end(), pass.begin(), pass.end());
        const bool sent = Send(s, auth.data(), auth.size());
        std::fill(auth.begin(), auth.end(), 0);
        Wipe(pass);
        if (!sent || !Recv(s, ans, 2) || ans[0] != 1 || ans[1] != 0) return false;
    } else if (ans[1] != 0) {
        return false;
    }
    if (host.size() > 255) return false;
    std::vector<std::uint8_t> req{5, 1, 0};
    std::array<std::uint8_t, 4> ip{};
    if (plat::ParseDottedIPv4(host, ip)) {
        req.push_back(1);
        req.insert(req.end(), ip.begin(), ip.end());
    } else {
        req.push_back(3);
        req.push_back(static_cast<std::uint8_t>(host.size()));
        req.insert(req.end(), host.begin(), host.end());
    }
    req.push_back(static_cast<std::uint8_t>(port >> 8));
    req.push_back(static_cast<std::uint8_t>(port));
    if (!Send(s, req.data(), req.size()) || !Recv(s, ans, 5) || ans[0] != 5 || ans[1] != 0) return false;
    std::size_t rest = 0;
    if (ans[3] == 1) rest = 5;
    else if (ans[3] == 3) rest = static_cast<std::size_t>(ans[4]) + 2;
    else if (ans[3] == 4) rest = 17;
    else return false;
    return Recv(s, ans + 5, rest);
}

bool HttpConnect(plat::Socket& s, const std::string& host, int port, const ProxyRecord& p) {
    std::string req = "CONNECT " + host + ":" + std::to_string(port) + " HTTP/1.0\r\n";
    const std::string user = Field(p.proxyUser, sizeof p.proxyUser);
    if (!user.empty()) {
        std::string cred = user + ":" + Field(p.proxyPass, sizeof p.proxyPass);
        std::string b64;
        const bool ok = Base64Encode(cred, b64);
        Wipe(cred);
        if (!ok) return false;
        req += "Proxy-Authorization: Basic " + b64 + "\r\n";
        Wipe(b64);
    }
    req += "\r\n";
    const bool sent = Send(s, req.data(), req.size());
    Wipe(req);
    return sent && ReadHttpAnswer(s);
}

}  // namespace

int DirectConnect(plat::Socket* slot, ProxyRecord proxy, const char* address, int port, DWORD* tick,
                  std::string* status, bool useRelay) {
    auto fail = [&](const char* text) {
        if (slot) slot->Close();
        if (status) *status = text;
        std::memset(proxy.proxyPass, 0, sizeof proxy.proxyPass);
        return 0;
    };
    if (!slot || !address || !*address || port <= 0 || port > 65535) return fail("参数错误");
    const std::string target = address;
    const int ri = proxy.relayIndex;
    const bool relay = useRelay && proxy.greenChannelOn && ri >= 0 && ri < 10 && ri < proxy.relayCount;
    // The first hop: the relay (its address), reached through the proxy when one is set.
    std::string hop = target;
    int hopPort = port;
    if (relay) {
        hop = Field(proxy.relayAddresses[ri], sizeof proxy.relayAddresses[ri]);
        hopPort = static_cast<int>(proxy.relayPorts[ri]);
        if (hop.empty() || hopPort <= 0 || hopPort > 65535) return fail("绿色通道设置错误");
    }
    std::string dial = hop;
    int dialPort = hopPort;
    if (proxy.hasProxy) {
        dial = Field(proxy.proxyIP, sizeof proxy.proxyIP);
        dialPort = static_cast<int>(proxy.proxyPort);
        if (dial.empty() || dialPort <= 0 || dialPort > 65535) return fail("代理设置错误");
    }
    if (!slot->Connect(dial, static_cast<std::uint16_t>(dialPort), kDirectConnectTimeoutMs).ok())
        return fail(proxy.hasProxy ? "连接代理失败" : "连接主站失败");
    if (proxy.hasProxy) {
        bool ok = false;
        if (proxy.sockType == 0) ok = Socks4(*slot, hop, hopPort);
        else if (proxy.sockType == 1) ok = Socks5(*slot, hop, hopPort, proxy);
        else ok = HttpConnect(*slot, hop, hopPort, proxy);
        if (!ok) return fail("代理握手失败");
    }
    if (relay) {
        const std::string req = "CONNECT " + target + ":" + std::to_string(port) + " HTTP/1.0\r\n\r\n";
        if (!Send(*slot, req.data(), req.size()) || !ReadHttpAnswer(*slot)) return fail("绿色通道握手失败");
    }
    std::memset(proxy.proxyPass, 0, sizeof proxy.proxyPass);
    if (tick) *tick = plat::GetTickCount();
    if (status) *status = "连接成功";
    return 1;
}

int SendToSocket(plat::Socket& socket, const void* buffer, int length) {
    if (!buffer || length < 0 || !socket.IsOpen()) return -1;
    const auto r = socket.SendAll(buffer, static_cast<std::size_t>(length), kDirectConnectTimeoutMs);
    return r.ok() ? length : -1;
}

}  // namespace gear
