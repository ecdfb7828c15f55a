#pragma once
// The demo: a program folder seeded from the shipped defaults, and the simulated
// host started beside the terminal, whose address the folder's "connect.cfg"
// then names as the only quote host, with the automatic login on.
#include <cstdint>
#include <string>

#include "platform/process.h"

// The demo's program folder: `appDirOption` when given (created when missing),
// else <data home>/qova-demo/. Files of `shareFolder` that it lacks are copied in;
// what is there already is kept. False (with error) when the folder cannot be made.
bool PrepareDemoFolder(const std::string& appDirOption, const std::string& shareFolder, std::string& folder,
                       std::string* error = nullptr);

// The simulated host of the demo, ended with this object or by Stop().
class DemoHostProcess {
public:
    DemoHostProcess() = default;
    ~DemoHostProcess() { Stop(); }
    DemoHostProcess(const DemoHostProcess&) = delete;
    DemoHostProcess& operator=(const DemoHostProcess&) = delete;

    // Starts `program` ("" = qova-demohost beside this program, else on PATH) with
    // seed 1, a free port, the port file <folder>tmp/demohost.port and our
    // process as its parent; waits at most `waitMs` for the port file; then
    // writes [HQHOST] (127.0.0.1 and that port) and [Other] AutoLogo=1 into the
    // folder's connect.cfg. False (with error) on any failure; a started host is
    // ended then.
    bool Start(const std::string& folder, const std::string& program = {}, int waitMs = 10000,
               std::string* error = nullptr);
    // Ends the host (SIGTERM) and waits for it.
    void Stop();
    bool Running() const { return process_.Valid(); }
    int Pid() const { return process_.Pid(); }
    std::uint16_t Port() const { return port_; }

private:
    plat::Process process_;
    std::uint16_t port_ = 0;
};

// The host program the demo starts when none is named.
std::string DefaultDemoHostProgram();
// Points connect.cfg of `folder` at 127.0.0.1:port as the only main host, named
// "模拟主站", and switches the automatic login on.
bool WriteDemoHostSettings(const std::string& folder, std::uint16_t port);
