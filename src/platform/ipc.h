#pragma once
// Messages between programs: the stand-in for WM_COPYDATA, registered messages and
// window handles of other processes.
//
// Every running program opens one endpoint: a local (AF_UNIX) stream socket in a
// per-user directory, named after a hash of its program folder. The directory is
// $XDG_RUNTIME_DIR/qova, else /tmp/qova-<uid>; it is created with mode 0700 and
// refused when it belongs to another user. Both ends check the peer's credentials,
// so only programs of the same user exchange messages. An endpoint whose program
// died is found when a send is refused and is removed.
//
// Registered message numbers are per process, so the wire carries the NAME; the
// receiver maps it to its own number. A window of another program is a RemoteWindow
// (endpoint id + that program's window id), which is what a reply is sent to.
//
// One connection carries one message. A listener thread reads it and calls the
// handler that the program installed; the handler's result goes back to a sender
// that waits for it (IpcSend), a poster (IpcPost, broadcasts) does not wait.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat {

// Limits checked on both ends of the wire.
inline constexpr std::size_t kIpcMaxDataBytes = 1u << 20;  // WM_COPYDATA payload
inline constexpr std::size_t kIpcMaxNameBytes = 255;       // registered message name
inline constexpr int kIpcDefaultTimeoutMs = 5000;

// A window of some program: its endpoint id and the window id inside that program
// (0 = the program's main window).
struct RemoteWindow {
    std::string endpoint;
    std::uint64_t window = 0;
    bool IsValid() const;  // the endpoint id has the shape of one
    friend bool operator==(const RemoteWindow&, const RemoteWindow&) = default;
};

enum class IpcKind : std::uint8_t {
    CopyData = 1,    // dwData + raw bytes
    Registered = 2,  // message name + wParam + lParam
};

struct IpcMessage {
    IpcKind kind = IpcKind::CopyData;
    std::uint64_t targetWindow = 0;  // window of the receiving program (0 = main window)
    RemoteWindow sender;             // where a reply can go; may be empty
    // CopyData
    std::uint64_t dwData = 0;
    std::string data;
    // Registered
    std::string name;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

IpcMessage MakeCopyData(std::uint64_t dwData, std::string_view bytes, RemoteWindow sender = {});
IpcMessage MakeRegistered(std::string_view name, WPARAM wParam, LPARAM lParam, RemoteWindow sender = {});

// Called on the listener thread, one message at a time. The result goes back to a
// sender that waits. The handler must not close its own endpoint, nor wait for the
// thread that closes it; a send to its own program from inside it times out.
using IpcHandler = std::function<LRESULT(const IpcMessage&)>;

// The endpoint directory; tests point it at a folder of their own ("" = the default).
// Set it before opening endpoints; it applies to the whole process.
void SetIpcDirectory(const std::string& dir);
std::string IpcDirectory();

// The endpoint id of a program folder: a hash of its real path (so every spelling of
// one folder gives one id). "" when the folder does not exist.
std::string IpcEndpointIdFor(const std::string& programFolder);

// The endpoint of this program.
class IpcEndpoint {
public:
    IpcEndpoint();
    ~IpcEndpoint();  // Close()
    IpcEndpoint(const IpcEndpoint&) = delete;
    IpcEndpoint& operator=(const IpcEndpoint&) = delete;

    // Opens the endpoint of `programFolder` and starts the listener. Fails when the
    // directory is unsafe, or a live program already has an endpoint for the folder.
    bool Open(const std::string& programFolder, IpcHandler handler);
    // Stops the listener (waits for a running handler) and removes the endpoint.
    void Close();
    bool IsOpen() const;
    const std::string& Id() const;
    // A handle of one of our windows, for the sender field of a message.
    RemoteWindow Window(std::uint64_t windowId) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Sending works from any thread and needs no open endpoint.
// Sends to the program of a folder and waits (at most timeoutMs) for its handler's
// result; nullopt when no program runs there, the message is invalid or it timed out.
std::optional<LRESULT> IpcSend(const std::string& programFolder, const IpcMessage& msg,
                               int timeoutMs = kIpcDefaultTimeoutMs);
// Delivers without waiting for the handler; true when the program took the message.
bool IpcPost(const std::string& programFolder, const IpcMessage& msg);
// The same, to a window of another program; msg.targetWindow is set from it.
std::optional<LRESULT> IpcSendTo(const RemoteWindow& to, IpcMessage msg, int timeoutMs = kIpcDefaultTimeoutMs);
bool IpcPostTo(const RemoteWindow& to, IpcMessage msg);
// Posts to every live endpoint except `exceptEndpoint` (normally our own id);
// returns how many took it. Stale endpoints met on the way are removed.
int IpcBroadcast(const IpcMessage& msg, const std::string& exceptEndpoint = {});
// Ids of the live endpoints (stale ones are removed on the way).
std::vector<std::string> IpcListEndpoints();

// The wire form of one message (for tests of the decoder); Decode checks every
// length against the buffer and the limits above.
std::string IpcEncode(const IpcMessage& msg, bool wantReply);
std::optional<IpcMessage> IpcDecode(std::string_view frame, bool* wantReply = nullptr);

}  // namespace plat
