/*
 * Prepares the demo's folder, starts the simulated host as a separate process and points the
 * folder's settings at it. DemoHostProcess::Start asks for port 0 and learns the real one from a
 * file the host writes, polling until the file has content, the host ends or the time runs out.
 * Only a valid port reaches WriteDemoHostSettings, so connect.cfg stays unchanged if the start
 * fails earlier.
 */
#include "app/startup/demo.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <thread>

#include "platform/paths.h"
#include "platform/profile.h"

bool PrepareDemoFolder(const std::string& appDirOption, const std::string& shareFolder, std::string& folder,
                       std::string* error) {
    // The closing slash matters: other functions here append file names directly to the folder.
    folder = plat::WithTrailingSlash(appDirOption.empty() ? plat::UserDataHome() + "/qova-demo" : appDirOption);
    if (!plat::CreateFolders(folder)) {
        if (error) *error = "cannot create the demo folder " + folder;
        return false;
    }
    // A share folder that is not there is no error; the demo then starts with what the folder
    // already holds.
    if (!shareFolder.empty() && plat::FolderExists(shareFolder))
        return plat::CopyTree(shareFolder, folder, false, error);
    return true;
}

std::string DefaultDemoHostProgram() {
    const std::string beside = plat::ProgramFileFolder() + "qova-demohost";
    return plat::FileExists(beside) ? beside : "qova-demohost";
}

bool WriteDemoHostSettings(const std::string& folder, std::uint16_t port) {
    plat::ProfileWriteSession cfg(folder + "connect.cfg");
    // The whole section goes first, so entries of further hosts from an earlier setup do not
    // remain. After the first failed step the rest are skipped and nothing is committed.
    bool ok = cfg.DeleteSection("HQHOST");
    ok = ok && cfg.WriteInt("HQHOST", "HostNum", 1) && cfg.WriteInt("HQHOST", "PrimaryHost", 0) &&
         cfg.WriteString("HQHOST", "HostName01", "模拟主站") && cfg.WriteString("HQHOST", "IPAddress01", "127.0.0.1") &&
         cfg.WriteInt("HQHOST", "Port01", port) && cfg.WriteInt("Other", "AutoLogo", 1);
    return ok && cfg.Commit();
}

bool DemoHostProcess::Start(const std::string& folder, const std::string& program, int waitMs, std::string* error) {
    // One object runs one host: an earlier one is ended before the next starts.
    Stop();
    const std::string tmp = folder + "tmp/";
    plat::CreateFolders(tmp);
    const std::string portFile = tmp + "demohost.port";
    // A file left by an earlier run would be read at once as the new host's port.
    plat::DeleteFile(portFile);
    const std::vector<std::string> argv = {program.empty() ? DefaultDemoHostProgram() : program,
                                           "--seed", "1", "--port", "0", "--port-file", portFile,
                                           "--parent", std::to_string(getpid())};
    if (!plat::StartProgram(argv, folder, &process_, error)) return false;

    // Real time: the host is another process, whatever the program's clock says.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    std::string text;
    // An empty file counts as not written yet.
    while (!plat::ReadWholeFile(portFile, text) || text.empty()) {
        int code = 0;
        // A wait of 0 ms only asks whether the host has ended; without this a host that fails at
        // once would cost the full waitMs.
        if (process_.Wait(0, &code)) {
            if (error) *error = "the simulated host ended at once (exit code " + std::to_string(code) + ")";
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            if (error) *error = "the simulated host did not say its port within " + std::to_string(waitMs / 1000) + " s";
            Stop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    unsigned value = 0;
    // Without a line end, end is npos and substr takes the whole text.
    const auto end = text.find_first_of("\r\n");
    const std::string digits = text.substr(0, end);
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // All of the first line must be the number: "40123\n" gives 40123, while "40123x" stops before
    // the end and "70000" exceeds the port range.
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || value == 0 || value > 65535) {
        if (error) *error = "the simulated host's port file is unreadable";
        Stop();
        return false;
    }
    port_ = static_cast<std::uint16_t>(value);
    if (!WriteDemoHostSettings(folder, port_)) {
        if (error) *error = "cannot write connect.cfg of " + folder;
        Stop();
        return false;
    }
    return true;
}

void DemoHostProcess::Stop() {
    // Makes repeated calls harmless, which Start and the destructor rely on.
    if (!process_.Valid()) return;
    process_.Terminate();
    // The wait is limited to 5 s so that a host that does not end cannot block the program; it is
    // let go instead.
    if (!process_.Wait(5000)) process_.Detach();
    port_ = 0;
}
