/*
 * Surrounds a QuoteConnection with a simulated host on loopback and a window that plays the main
 * frame. Messages of the connection layer reach FakeFrame::WindowProc when the UI loop is pumped;
 * it stores replies and connect codes and counts the other notices, and PumpUntil polls such
 * results. The request and reply state lives in process globals, so CommTest resets them on both
 * sides of a test.
 */
#include "comm_fixture.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "comm/request_ids.h"
#include "comm/supervision.h"
#include "comm/reply_fields.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/store_fixture.h"
#include "hostsim/synthetic_market.h"
#include "platform/text.h"

namespace commtest {

// Copies exactly six bytes, so code must have at least six; the market is cut to 8 bits and all
// other fields are zero.
InstrumentRecord KeyRecord(const char* code, int market) {
    InstrumentRecord r{};
    std::memcpy(r.code, code, 6);
    r.market = static_cast<std::uint8_t>(market);
    return r;
}

// The length field has 16 bits and the body must fit g_MainReplyBody. A mask of 0 stores the bytes
// unchanged.
void SetMainReply(const std::vector<std::uint8_t>& body, std::uint8_t mask) {
    ReplyHeader h{};
    h.unpackedLength = static_cast<std::uint16_t>(body.size());
    std::memcpy(ReplyHeaderArea(0), &h, sizeof h);
    for (std::size_t i = 0; i < body.size(); ++i) g_MainReplyBody[i] = body[i] ^ mask;
}

std::vector<std::uint8_t> FullQuoteRowBytes(std::uint8_t market, const char* code, float amount) {
    std::vector<std::uint8_t> b{market};
    b.insert(b.end(), code, code + 6);
    b.insert(b.end(), {0x00, 0x00, 0xD0, 0x0F});  // u16 1, then last as a varnum
    b.insert(b.end(), 4 + 4 + 3, 0);               // four prices from it, the raw stamp, three numbers
    // The amount starts at offset 22 (1 + 6 + 4 + 11) and is copied in the machine's own byte
    // order. The whole row has 74 bytes.
    const auto* a = reinterpret_cast<const std::uint8_t*>(&amount);
    b.insert(b.end(), a, a + 4);
    b.insert(b.end(), 4 + 10 + 10 + 24, 0);  // four numbers, five level pairs, flags and words, the second record
    return b;
}

void WriteMarketTables(storetest::StoreEnv& env, const hostsim::SyntheticMarket& market) {
    for (int m = 0; m < 2; ++m) {
        std::vector<storetest::Inst> list;
        for (const hostsim::SynthInstrument& s : market.Exchange(m))
            list.push_back({std::string(s.code, 6), plat::GbkToUtf8(s.nameGbk), static_cast<float>(s.prevClose)});
        env.WriteTable(m, list);
    }
}

// The row count is a whole-number division, so bytes of an incomplete last row are left out. The
// copy into a typed vector gives the rows proper alignment.
void SaveHostCodeTable(const hostsim::SyntheticMarket& market, int exchange) {
    const std::vector<std::uint8_t> bytes = hostsim::CodeTableRows(market, exchange);
    std::vector<CodeTableRow> rows(bytes.size() / sizeof(CodeTableRow));
    std::memcpy(rows.data(), bytes.data(), rows.size() * sizeof(CodeTableRow));
    SaveCodeTableRows(exchange, CodeTableStamp{}, rows.data(), static_cast<int>(rows.size()));
}

LRESULT FakeFrame::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case UM_REPLY_ARRIVED: {
        ArrivedReply r;
        r.connection = static_cast<int>(wp);
        // The header is read first because its length, capped at the size of the body area,
        // decides how much is copied.
        r.header = wire::ReadReplyHeader(ReplyHeaderArea(r.connection));
        const std::uint8_t* body = ReplyBodyArea(r.connection);
        r.body.assign(body, body + std::min<std::size_t>(r.header.unpackedLength, proto::kReplyBodyArea));
        replies.push_back(r);
        // The callback gets a reference into replies, which holds only until another reply is
        // appended.
        if (onReply) onReply(replies.back());
        return 0;
    }
    case UM_HOST_SOCKET_EVENT: socketEvents.push_back(static_cast<int>(wp)); return 0;
    case UM_RECONNECT_HOST: (lp == 0 ? reconnectMain : reconnectExt)++; return 0;
    case UM_SESSION_TIMER: ++sessionTimer; return 0;
    // One notice takes both hosts offline.
    case UM_HOST_DISCONNECTED: ++disconnected; g_MainHostOnline = 0; g_ExtHostOnline = 0; return 0;
    case UM_SESSION_LOGIN_FAILED: ++loginFailed; return 0;
    case UM_SESSION_LOGIN_STATE: ++loginState; return 0;
    case UM_EXT_CONNECT_RESET: ++extReset; return 0;
    case WM_TIMER:
        // Slot 0 counts a SendKeepAlive result of 0, slot 1 any other result.
        if (wp == 1 && keepAliveTimer && g_pMainHostConn) keepAliveResults[SendKeepAlive(*g_pMainHostConn) == 0 ? 0 : 1]++;
        if (wp == 4 && wakeTimer) WakeIdleRequestThreads();
        if (wp == 6 && watchTimer) LinkWatchTick();
        return 0;
    default: return plat::Window::WindowProc(msg, wp, lp);
    }
}

// Pumps and tests at least once, even with a limit of 0. The deadline uses the steady clock, so
// virtual loop time doesn't affect it, and the sleep lets the connection's threads run.
bool PumpUntil(const std::function<bool()>& pred, int limitMs) {
    plat::EventLoop& loop = plat::EventLoop::Get();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        loop.PumpMessages();
        if (pred()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void PumpFor(int ms) { PumpUntil([] { return false; }, ms); }

// SendRequest takes only body and length, so sequence id, tag and mode must be in the globals
// before the call. The buffer holds at least the two code bytes even if fewer are sent, and the
// mode returns to normal for the next request.
int SendTagged(QuoteConnection& c, std::uint16_t tag, std::uint16_t code, std::uint16_t seq, std::uint8_t mode,
               std::size_t bodyLength) {
    std::vector<std::uint8_t> body(std::max<std::size_t>(bodyLength, 2), 0x5A);
    wire::PutU16(body.data(), code);
    g_RequestSeqId = seq;
    g_RequestTag = tag;
    g_NextReqMode = mode;
    const int r = c.SendRequest(body.data(), bodyLength);
    g_NextReqMode = proto::kModeNormal;
    return r;
}

int SendKeepAlive(QuoteConnection& c) {
    return SendTagged(c, proto::kTagKeepAlive, proto::kCodeKeepAlive, 0x0001, proto::kModeAfterReply);
}

void CommTest::SetUp() {
    loop = &plat::EventLoop::Get();
    loop->UseRealTime();
    ResetCommGlobals();
    g_MainHostOnline = 0;
    ASSERT_TRUE(frame.CreateEx(0, "QOVA_CommFrame", "frame", WS_POPUP, plat::Rect{0, 0, 100, 100}, nullptr));
    // Both handles name the same window, so notices to either end up in one WindowProc.
    g_pMainFrame = frame.hwnd();
    g_pConnectDlg = frame.hwnd();
    SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
        messages.push_back(text);
        return DefaultMessageAnswer(flags);
    });
    ASSERT_TRUE(host.Start());
    conn = std::make_unique<QuoteConnection>(0);
    g_pMainHostConn = conn.get();
}

void CommTest::TearDown() {
    // The connection goes first, while the window and the host it uses still exist. The message
    // sink captures this and must be removed before the fixture dies; the last pump runs after the
    // window is destroyed.
    conn.reset();
    g_pMainHostConn = nullptr;
    g_pExtHostConn = nullptr;
    host.Stop();
    SetMessageBoxSink({});
    SetFrameServices({});
    ResetCommGlobals();
    g_MainHostOnline = 0;
    frame.DestroyWindow();
    loop->PumpMessages();
    loop->UseRealTime();
}

// before is the event count taken ahead of Connect, so a code that arrives early is still found.
// Returns -1 on a timeout.
int CommTest::WaitConnectCode(std::size_t before) {
    if (!PumpUntil([&] { return frame.socketEvents.size() > before; })) return -1;
    return frame.socketEvents[before];
}

bool CommTest::ConnectDirect(QuoteConnection& c) {
    c.SetHost("127.0.0.1", host.port());
    const std::size_t before = frame.socketEvents.size();
    if (!c.Connect()) return false;
    const int code = WaitConnectCode(before);
    if (code != kConnectDone) return false;
    // CompleteHostConnect knows the connection only by id, so c takes the global slot for the
    // call. The previous connection then returns; if there was none, c stays.
    QuoteConnection* saved = c.ConnectionId() == 0 ? g_pMainHostConn : g_pExtHostConn;
    (c.ConnectionId() == 0 ? g_pMainHostConn : g_pExtHostConn) = &c;
    const int ok = CompleteHostConnect(c.ConnectionId(), code);
    (c.ConnectionId() == 0 ? g_pMainHostConn : g_pExtHostConn) = saved ? saved : &c;
    return ok && c.StartThreads();
}

}  // namespace commtest
