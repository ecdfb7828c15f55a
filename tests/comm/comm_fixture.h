#pragma once
// Stand-ins for the main frame (its reply router, timers 1, 4 and 6) and helpers
// that connect a QuoteConnection to the simulated host over loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "comm/wire.h"
#include "hostsim/demo_host.h"
#include "platform/eventloop.h"
#include "platform/window.h"

namespace commtest {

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
