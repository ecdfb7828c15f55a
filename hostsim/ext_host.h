#pragma once
// The simulated extended-market host: the framing of DemoHost on its own port,
// answering the extended codes from an ExtMarket (login checked with the shared
// key, refused with a text when the body does not decipher to a login).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "hostsim/demo_host.h"
#include "hostsim/ext_market.h"

namespace hostsim {

class ExtHost {
public:
    explicit ExtHost(ExtHostOptions options = {});
    ~ExtHost();
    ExtHost(const ExtHost&) = delete;
    ExtHost& operator=(const ExtHost&) = delete;

    // Listens on 127.0.0.1 (port 0: a free one).
    bool Start(std::uint16_t port = 0);
    void Stop();
    std::uint16_t port() const { return host_.port(); }

    // Takes effect for the next request.
    void SetOptions(ExtHostOptions options);
    ExtHostOptions Options() const;
    std::shared_ptr<const ExtMarket> Market() const;

    // A script tried before the extended answers (nullopt: the host's own answer).
    void SetScript(Script script);

    std::vector<ReceivedRequest> Requests() const { return host_.Requests(); }
    std::size_t RequestCount() const { return host_.RequestCount(); }
    std::size_t CountCode(std::uint16_t code) const { return host_.CountCode(code); }
    bool WaitForRequests(std::size_t n, int timeoutMs) const { return host_.WaitForRequests(n, timeoutMs); }
    bool WaitForClients(std::size_t n, int timeoutMs) const { return host_.WaitForClients(n, timeoutMs); }
    void DropClients() { host_.DropClients(); }
    DemoHost& Host() { return host_; }

private:
    void Install();

    DemoHost host_;
    mutable std::mutex mu_;
    std::shared_ptr<const ExtMarket> market_;
    Script script_;
};

}  // namespace hostsim
