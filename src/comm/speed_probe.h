#pragma once
// Host speed probes: each probe connects to a host, sends one small request and
// times the answer; a score from the answer time, the host's load and its weight
// picks the best host of a list.
//
// Every probe runs on a thread of its own with its own result record, socket slot
// and status text; the caller copies the record into the shared table only after
// the thread has ended. Probes that overrun are stopped cooperatively.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/host_list.h"
#include "platform/socket.h"
#include "platform/types.h"

struct ProbeResult {
    std::int32_t load = -1;       // first u32 of the answer body
    std::int32_t capacity = 0;    // second u32
    std::int32_t answerTime = 0;  // ms from the end of the connect to the end of the answer
};

inline constexpr int kProbeSlots = kMaxHostCount;
inline constexpr std::size_t kProbeMainBytes = 12;
inline constexpr std::size_t kProbeTradeBytes = 14;
inline constexpr int kProbeMainReply = 362;
inline constexpr int kProbeExtReply = 427;
inline constexpr int kProbeTradeReply = 12;
inline constexpr std::size_t kProbeBufferSize = 32804;

// Results of the last SpeedTestHosts, one per host index (UI thread).
extern ProbeResult g_ProbeResults[kProbeSlots];

// The probe packets as they go on the wire.
std::vector<std::uint8_t> MainProbePacket(bool extended);
std::vector<std::uint8_t> TradeProbePacket();

// How a probe reaches its host: a copy of the proxy settings and whether the
// relay is used, taken on the UI thread when the probes start.
struct ProbeRoute {
    ProxySettings proxy{};
    bool relay = false;
};
ProbeRoute CurrentProbeRoute();

// 1 when the host answered with the expected length (result filled), else 0.
int SpeedProbeHost(const char* address, int port, ProbeResult* result, int index, bool extended);
int SpeedProbeHostVia(const ProbeRoute& route, const char* address, int port, ProbeResult* result, int index,
                      bool extended);
int SpeedProbeTradeCentre(const char* address, int port, ProbeResult* result, int index);
// Shuts that host's probe socket when it is open (any thread); the probe sees its
// socket closed and ends.
void SpeedProbeClose(int index);
// The outcome text of that host's last probe ("处理成功!", "发送数据失败!", ...).
std::string ProbeStatusText(int index);

// Reads one reply: the unpacked length, or 0 on a time-out (5 s per wait), a
// closed socket, an error, a length that does not fit the buffer or a body that
// does not inflate. The body is left at the start of `buffer`.
int ReceiveProbeReply(plat::Socket& socket, std::vector<std::uint8_t>& buffer);
// The same within 10 s in all.
int ReceiveProbeReplyTimed(plat::Socket& socket, std::vector<std::uint8_t>& buffer);

// The thread function of a list kind: the extended probe for kinds 2 and 5, the
// main-host probe otherwise.
int ProbeHostOfKind(int kind, const HostEntry& host, int index, ProbeResult* result, const ProbeRoute& route);

// The score of an answer; -1 when the host is disqualified (load below 0 or
// capacity not above 0). Lower is better.
int ProbeScore(int load, int capacity, int answerTime, int weight);
// Per cent load, integer division (capacity > 0).
int ProbeLoadPercent(int load, int capacity);

// Index of the best host of the list of that kind, -1 when none qualified. Waits
// for every probe it starts, up to 30 s in all and while one ends every 6 s; the
// probes left then are closed.
int SpeedTestHosts(int kind);

// Probe threads started by index, waited for as any of them ends.
class ProbeBatch {
public:
    using ProbeFn = std::function<int(int index, ProbeResult* out)>;
    ProbeBatch();
    ~ProbeBatch();
    ProbeBatch(const ProbeBatch&) = delete;
    ProbeBatch& operator=(const ProbeBatch&) = delete;

    bool Start(int index, ProbeFn fn);
    int RunningCount() const;
    // Waits up to ms for a started thread to end: true with its index, exit code
    // and result; false on a time-out or when none is left.
    bool WaitAny(DWORD ms, int* index, int* exitCode, ProbeResult* out);
    // The rest: close their sockets, ask them to stop, give each graceMs; `ended`
    // gets those that ended. Threads that still run are left to end on their own.
    void Finish(DWORD graceMs, const std::function<void(int index, int exitCode, const ProbeResult&)>& ended);

    struct Shared;

private:
    struct Item;
    std::shared_ptr<Shared> shared_;
    std::vector<std::unique_ptr<Item>> items_;
};
