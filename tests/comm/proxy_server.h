#pragma once
// Real proxy server programs (tinyproxy, dante, microsocks) that a test starts
// and stops, each in its own process group.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace commtest {

// A loopback port that was free a moment ago.
std::uint16_t FreePort();

class ProxyServer {
public:
    ~ProxyServer() { Stop(); }
    // Starts argv (argv[0] a full path) and waits up to about 3 s until it listens on port.
    bool Start(const std::vector<std::string>& argv, std::uint16_t port);
    // Ends the server and every process of its group; returns when none is left.
    void Stop();

private:
    pid_t pid_ = -1;
};

// Starts the server on port for a test. When the program is missing or does not
// start, the test fails where CI is set (CI installs the servers) and is skipped
// elsewhere, saying why; the caller checks HasFatalFailure() or IsSkipped().
void StartProxyOrSkip(ProxyServer& server, const std::string& program, const std::vector<std::string>& argv,
                      std::uint16_t port);

}  // namespace commtest
