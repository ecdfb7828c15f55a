#pragma once
// Stand-ins for the main frame (its reply router, timers 1, 4 and 6) and helpers
// that connect a QuoteConnection to the simulated host over loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "comm/host_list.h"
#include "comm/wire.h"
#include "core/records.h"
#include "hostsim/demo_host.h"
#include "platform/eventloop.h"
#include "platform/window.h"

namespace hostsim {
class SyntheticMarket;
}
namespace storetest {
class StoreEnv;
}

namespace commtest {

// A host of a list.
inline HostEntry MakeHost(const std::string& name, const std::string& address, std::uint16_t port = 7709,
                          std::uint32_t weight = 0) {
    HostEntry h;
    h.name = name;
    h.address = address;
    h.port = port;
    h.weight = weight;
    return h;
}

// A request or reply body laid out field by field, little-endian.
struct BodyBuilder {
    std::vector<std::uint8_t> v;
    BodyBuilder& u8(std::uint8_t x) { v.push_back(x); return *this; }
    BodyBuilder& u16(std::uint16_t x) { u8(x & 0xFF); return u8(x >> 8); }
    BodyBuilder& u32(std::uint32_t x) { u16(x & 0xFFFF); return u16(x >> 16); }
    BodyBuilder& f32(float f) { std::uint32_t x; std::memcpy(&x, &f, 4); return u32(x); }
    BodyBuilder& txt(const std::string& s) { v.insert(v.end(), s.begin(), s.end()); return *this; }
    BodyBuilder& zero(std::size_t n) { v.insert(v.end(), n, 0); return *this; }
    BodyBuilder& bytes(const std::vector<std::uint8_t>& b) { v.insert(v.end(), b.begin(), b.end()); return *this; }
};

// An instrument record holding only its six-character code and market.
InstrumentRecord KeyRecord(const char* code, int market);

// Puts a body (XORed with mask) into the main reply area, as an arrived reply leaves it.
void SetMainReply(const std::vector<std::uint8_t>& body, std::uint8_t mask = 0);
// One 1318 row before the version reply: last 10.00, the amount raw, every other number 0.
std::vector<std::uint8_t> FullQuoteRowBytes(std::uint8_t market, const char* code, float amount);

// Writes both exchanges' code tables of env from the simulated market's instruments.
void WriteMarketTables(storetest::StoreEnv& env, const hostsim::SyntheticMarket& market);
// Saves one exchange's code table (g_HomePath) from the rows the host's code-table
// download sends, converted as the login converts them.
void SaveHostCodeTable(const hostsim::SyntheticMarket& market, int exchange);

struct ArrivedReply {
    int connection = 0;
    ReplyHeader header{};
    std::vector<std::uint8_t> body;  // the unpacked length's worth of the body area
};

// The main frame as far as the connection layer sees it.
class FakeFrame : public plat::Window {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

    std::vector<ArrivedReply> replies;
    std::vector<int> socketEvents;  // connect codes
    int reconnectMain = 0, reconnectExt = 0, sessionTimer = 0, disconnected = 0;
    int loginFailed = 0, loginState = 0, extReset = 0;
    std::function<void(const ArrivedReply&)> onReply;
    // Stand-ins of the frame's timers: keep-alive every 5 s (1), request wake every 100 ms (4), link watch 1 s (6).
    bool keepAliveTimer = false, wakeTimer = false, watchTimer = false;
    int keepAliveResults[2] = {0, 0};  // accepted, refused
};

// Runs the UI loop until pred holds or about limitMs of real time passed.
bool PumpUntil(const std::function<bool()>& pred, int limitMs = 5000);
// Runs the UI loop for about ms of real time.
void PumpFor(int ms);

// Sends the keep-alive request as the frame's timer 1 does (tag 40, mode 2).
int SendKeepAlive(QuoteConnection& c);
// Sends one request with the given tag, sequence id and mode.
int SendTagged(QuoteConnection& c, std::uint16_t tag, std::uint16_t code, std::uint16_t seq = 0x0401,
               std::uint8_t mode = 1, std::size_t bodyLength = 2);

class CommTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Connects conn (id 0 unless told) directly to the host and starts its threads.
    bool ConnectDirect(QuoteConnection& c);
    // Waits for the frame's next connect notice, then completes the connect.
    int WaitConnectCode(std::size_t before);

    plat::EventLoop* loop = nullptr;
    FakeFrame frame;
    hostsim::DemoHost host;
    std::unique_ptr<QuoteConnection> conn;
    std::vector<std::string> messages;  // texts shown by the message box
};

}  // namespace commtest
