#pragma once
// The simulated quote host, first version: a TCP server on loopback that speaks
// the framing of the quote hosts (10-byte request header, 16-byte reply header,
// zlib bodies, multi-part replies), answers keep-alive and lets tests script the
// replies; and the relay ("绿色通道") emulator.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hostsim/synthetic_market.h"
#include "hostsim/wire_format.h"
#include "platform/socket.h"
#include "platform/thread.h"

namespace hostsim {

struct ReceivedRequest {
    RequestHead header{};
    std::vector<std::uint8_t> body;
    std::uint16_t code() const { return body.size() >= 2 ? LE16(body.data()) : 0; }
};

// One write of an answer, after a pause of delayMs (real time).
struct Write {
    std::vector<std::uint8_t> bytes;
    int delayMs = 0;
};
// nullopt: the host's own answer; an empty list: silence.
using Script = std::function<std::optional<std::vector<Write>>(const ReceivedRequest&)>;

struct ReplyOptions {
    bool compress = false;
    std::uint8_t part = 0;
    long announceBody = -1;      // >= 0: this body length in the header instead of the true one
    long announceUnpacked = -1;  // >= 0: this unpacked length instead of the true one
    bool corruptPacked = false;  // flag the body as compressed but send it unpacked
};
// A whole reply: header and body (packed when asked).
std::vector<std::uint8_t> BuildReply(std::uint16_t seq, std::uint16_t tag, std::span<const std::uint8_t> body,
                                     const ReplyOptions& opt = {});
// The bytes cut at the given offsets into several writes, each after delayMs.
std::vector<Write> SplitWrites(const std::vector<std::uint8_t>& bytes, const std::vector<std::size_t>& cuts, int delayMs);

class DemoHost {
public:
    DemoHost();
    ~DemoHost();
    DemoHost(const DemoHost&) = delete;
    DemoHost& operator=(const DemoHost&) = delete;

    // Listens on 127.0.0.1 (port 0: a free one).
    bool Start(std::uint16_t port = 0);
    void Stop();
    std::uint16_t port() const { return listener_.port(); }

    void SetScript(Script script);
    // Serves the login exchange and the market requests from this market (null: none).
    void SetMarket(std::shared_ptr<const SyntheticMarket> market);

    std::vector<ReceivedRequest> Requests() const;
    std::size_t RequestCount() const;
    std::size_t CountCode(std::uint16_t code) const;
    // Bounded waits (real time, for other threads' progress).
    bool WaitForRequests(std::size_t n, int timeoutMs) const;
    bool WaitForClients(std::size_t accepted, int timeoutMs) const;
    std::size_t AcceptedCount() const { return accepted_.load(); }
    // Clients whose framing was refused (bad header) and dropped.
    std::size_t RefusedCount() const { return refused_.load(); }

    // Writes bytes to the newest client; false when there is none.
    bool Push(std::span<const std::uint8_t> bytes);
    void DropClients();

    struct Client;

private:
    void AcceptLoop(std::stop_token st);
    void Serve(std::shared_ptr<Client> c, std::stop_token st);
    void Answer(Client& c, const ReceivedRequest& r, std::stop_token st);

    plat::Listener listener_;
    plat::Thread acceptThread_;
    mutable std::mutex mu_;
    std::vector<std::shared_ptr<Client>> clients_;
    std::vector<ReceivedRequest> requests_;
    Script script_;
    std::shared_ptr<const SyntheticMarket> market_;
    HostSession lastSession_;  // of the newest login: a link that comes back without one goes on in it
    std::atomic<std::size_t> accepted_{0};
    std::atomic<std::size_t> refused_{0};
};

// Relay emulator: reads the terminal's NUL-terminated CONNECT, connects to the
// named loopback host, answers the 39 bytes and passes bytes both ways.
class RelayEmulator {
public:
    RelayEmulator();
    ~RelayEmulator();
    RelayEmulator(const RelayEmulator&) = delete;
    RelayEmulator& operator=(const RelayEmulator&) = delete;

    bool Start(std::uint16_t port = 0);
    void Stop();
    std::uint16_t port() const { return listener_.port(); }
    // Refuses every CONNECT with an error answer.
    void SetRefuse(bool on) { refuse_ = on; }

    // The CONNECT requests as received, each up to and including its zero byte.
    std::vector<std::string> Connects() const;
    bool WaitForConnects(std::size_t n, int timeoutMs) const;

    struct Session;

private:
    void AcceptLoop(std::stop_token st);
    void Serve(std::shared_ptr<Session> s, std::stop_token st);

    plat::Listener listener_;
    plat::Thread acceptThread_;
    mutable std::mutex mu_;
    std::vector<std::shared_ptr<Session>> sessions_;
    std::vector<std::string> connects_;
    std::atomic<bool> refuse_{false};
};

// "CONNECT host:port ..." → host and port; false unless the host is a dotted
// loopback address (127.0.0.0/8): the emulator never reaches other machines.
bool ParseRelayConnect(std::string_view text, std::string& host, std::uint16_t& port);

}  // namespace hostsim
