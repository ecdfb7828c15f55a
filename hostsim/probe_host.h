#pragma once
// A loopback host that answers the speed probes only: 21 (362-byte body), 9301
// (427 bytes) and the trading-centre 3000 (12 bytes), each body starting with the
// load and the capacity the test sets.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <condition_variable>
#include <vector>

#include "platform/socket.h"
#include "platform/thread.h"

namespace hostsim {

struct ProbeHostOptions {
    std::int32_t load = 50;
    std::int32_t capacity = 100;
    bool silent = false;        // reads the probe and never answers
    int bodyLength = -1;        // -1: the probe's own length; else this many bytes
    bool compress = false;
    bool hold = false;          // answers wait for Release()
    int delayMs = 0;            // before answering: virtual clock advance, or real sleep
};

class ProbeHost {
public:
    ProbeHost() = default;
    ~ProbeHost() { Stop(); }
    ProbeHost(const ProbeHost&) = delete;
    ProbeHost& operator=(const ProbeHost&) = delete;

    bool Start(const ProbeHostOptions& options);
    void Stop();
    std::uint16_t Port() const { return listener_.port(); }

    // Probes read so far (all bytes of each connection's request).
    std::vector<std::vector<std::uint8_t>> Received();
    int ProbeCount();
    // Lets held answers go.
    void Release();

private:
    int Run(std::stop_token st);
    void Serve(plat::Socket& s, std::stop_token st);

    ProbeHostOptions opt_;
    plat::Listener listener_;
    plat::Thread thread_;
    std::mutex mu_;
    std::condition_variable cv_;
    bool released_ = false;
    std::vector<std::vector<std::uint8_t>> received_;
};

}  // namespace hostsim
