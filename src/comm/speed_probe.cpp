/*
 * Measures hosts by connecting, sending a small request and timing the reply, then picks the host
 * with the lowest score. SpeedTestHosts starts a thread per eligible host through ProbeBatch; each
 * runs Probe, which reads the reply with ReceiveReply and fills a result local to its thread. That
 * result passes through a mutex-guarded queue to the calling thread, which alone copies it into
 * g_ProbeResults. The slots, indexed by host, share the open socket and the status text, so
 * SpeedProbeClose can interrupt a probe from another thread.
 */
#include "comm/speed_probe.h"

#include <sys/socket.h>
#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <algorithm>

#include "comm/comm_globals.h"
#include "comm/net_areas.h"
#include "comm/wire.h"
#include "libs/gear/net_util.h"
#include "platform/clock.h"
#include "platform/thread.h"

ProbeResult g_ProbeResults[kProbeSlots];

namespace {

// AsRecord copies the settings as raw bytes, so unequal sizes must stop the build. Only the size
// is checked: the fields must also keep the same order and types in both structs.
static_assert(sizeof(gear::ProxyRecord) == sizeof(ProxySettings));

constexpr DWORD kProbeWaitMs = 5000;
constexpr int kProbeTimedLimitS = 10;
constexpr DWORD kFailPauseMs = 1000;
// SpeedTestHosts waits at most this long in all, and gives up when no probe ends
// within one wait.
constexpr std::uint64_t kSpeedTestBoundMs = 5 * 6000;
constexpr DWORD kSpeedTestWaitMs = 6000;
// A probe asked to stop leaves its waits at once; this only bounds a stuck one.
constexpr DWORD kStopJoinMs = 200;

// One slot per host index: the open probe socket (so another thread can shut it)
// and the outcome text of that host's probe.
struct ProbeSlot {
    std::mutex mu;
    // -1 while no socket is published, which makes SpeedProbeClose do nothing.
    int fd = -1;
    std::string status;
};
ProbeSlot g_slots[kProbeSlots];

void SetStatus(int index, const char* text) {
    std::lock_guard<std::mutex> g(g_slots[index].mu);
    g_slots[index].status = text;
}

void Publish(int index, int fd) {
    std::lock_guard<std::mutex> g(g_slots[index].mu);
    g_slots[index].fd = fd;
}

gear::ProxyRecord AsRecord(const ProxySettings& p) {
    gear::ProxyRecord r;
    std::memcpy(&r, &p, sizeof r);
    return r;
}

std::vector<std::uint8_t> Packet(std::uint8_t flags, std::uint16_t code, std::size_t extraZeros) {
    RequestHeader h{};
    h.flags = flags;
    // Both lengths stay at 2, the size of the code, whatever extraZeros adds to the packet.
    h.bodyLength = 2;
    h.bodyLength2 = 2;
    std::vector<std::uint8_t> out(sizeof h + 2 + extraZeros, 0);
    std::memcpy(out.data(), &h, sizeof h);
    wire::PutU16(out.data() + sizeof h, code);
    return out;
}

// Reads the reply; deadline (steady clock) bounds the whole read when set.
int ReceiveReply(plat::Socket& s, std::vector<std::uint8_t>& buf,
                 std::optional<std::chrono::steady_clock::time_point> deadline) {
    buf.assign(kProbeBufferSize, 0);
    std::size_t have = 0;
    // Reading has two stages: need first covers only the header, then grows by the body length the
    // header announces. Each receive asks for no more than need - have, so bytes after this reply
    // stay in the socket.
    std::size_t need = proto::kReplyHeaderSize;
    bool headerIn = false;
    ReplyHeader h{};
    while (have < need) {
        DWORD wait = kProbeWaitMs;
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) return 0;
            // With 1200 ms left the wait is 1200 ms; with 8000 ms left it is still capped at 5000.
            // Without a deadline, every wait gets the full 5000 ms anew.
            wait = static_cast<DWORD>(std::min<long long>(left, kProbeWaitMs));
        }
        if (!s.WaitReadable(wait).ok()) return 0;
        const auto r = s.Receive(buf.data() + have, need - have);
        if (!r.ok() || r.bytes == 0) return 0;
        have += r.bytes;
        if (!headerIn && have >= proto::kReplyHeaderSize) {
            headerIn = true;
            h = wire::ReadReplyHeader(buf.data());
            // Checked before need grows, because both the packed body and later the inflated one
            // are written into this fixed-size buffer.
            if (proto::kReplyHeaderSize + h.bodyLength > kProbeBufferSize || h.unpackedLength > kProbeBufferSize)
                return 0;
            need = proto::kReplyHeaderSize + h.bodyLength;
        }
    }
    // Source and target overlap whenever the body is longer than the header, so memcpy would not
    // do here.
    std::memmove(buf.data(), buf.data() + proto::kReplyHeaderSize, h.bodyLength);
    if (h.flags & proto::kReplyFlagCompressed) {
        std::vector<std::uint8_t> out(h.unpackedLength ? h.unpackedLength : 1);
        // Goes in as the room available and comes back as the bytes written. A body that inflates
        // beyond its announced length makes uncompress fail, so the copy back cannot exceed the
        // size checked above.
        uLongf outLen = h.unpackedLength;
        if (uncompress(out.data(), &outLen, buf.data(), h.bodyLength) != Z_OK) return 0;
        std::memcpy(buf.data(), out.data(), outLen);
        return static_cast<int>(outLen);
    }
    // An unpacked body is as long as it says it is.
    return h.unpackedLength == h.bodyLength ? h.bodyLength : 0;
}

// The common probe: connect, send, time the answer, check its length. A failure
// pauses before returning unless `pauseOnFailure` is off.
int Probe(const ProbeRoute& route, const char* address, int port, ProbeResult* result, int index,
          const std::vector<std::uint8_t>& packet, int expected, bool timed, bool pauseOnFailure = true) {
    if (index < 0 || index >= kProbeSlots || !result) return 0;
    DWORD tick = plat::GetTickCount();
    plat::Socket sock;
    std::string why;
    // A failed connect returns before the socket is published, so the slot has nothing to clear.
    if (!gear::DirectConnect(&sock, AsRecord(route.proxy), address, port, &tick, &why, route.relay)) {
        SetStatus(index, "连接失败!");
        return 0;
    }
    Publish(index, sock.fd());
    auto close = [&] {
        // The slot is cleared before the descriptor is closed; otherwise SpeedProbeClose could
        // shut a number the system had already given to another socket.
        Publish(index, -1);
        sock.Close();
    };
    // Taken after the connect, so answerTime covers sending and receiving but not connection
    // set-up.
    const DWORD start = plat::GetTickCount();
    if (gear::SendToSocket(sock, packet.data(), static_cast<int>(packet.size())) < 0) {
        SetStatus(index, "发送数据失败!");
        close();
        if (pauseOnFailure) plat::SleepUnlessStopped(kFailPauseMs);
        return 0;
    }
    std::vector<std::uint8_t> buf;
    const int len = timed ? ReceiveProbeReplyTimed(sock, buf) : ReceiveProbeReply(sock, buf);
    // The length must match exactly, and the test for 8 guards the copy of two 32-bit values
    // below. The result is written only here: after a failure a fresh record keeps its load of -1,
    // which ProbeScore rejects.
    if (len == expected && len >= 8) {
        std::int32_t v[2];
        std::memcpy(v, buf.data(), sizeof v);
        result->load = v[0];
        result->capacity = v[1];
        result->answerTime = static_cast<std::int32_t>(plat::GetTickCount() - start);
        SetStatus(index, "处理成功!");
        close();
        return 1;
    }
    SetStatus(index, "接收数据失败!");
    close();
    if (pauseOnFailure) plat::SleepUnlessStopped(kFailPauseMs);
    return 0;
}

}  // namespace

std::vector<std::uint8_t> MainProbePacket(bool extended) {
    return extended ? Packet(proto::kRequestFlagsExt, 9301, 0) : Packet(proto::kRequestFlagsMain, 21, 0);
}

// The header counts two body bytes; the centre reads the two zeros after them.
std::vector<std::uint8_t> TradeProbePacket() { return Packet(0x0E, 3000, 2); }

int ReceiveProbeReply(plat::Socket& socket, std::vector<std::uint8_t>& buffer) {
    return ReceiveReply(socket, buffer, std::nullopt);
}

int ReceiveProbeReplyTimed(plat::Socket& socket, std::vector<std::uint8_t>& buffer) {
    return ReceiveReply(socket, buffer, std::chrono::steady_clock::now() + std::chrono::seconds(kProbeTimedLimitS));
}

ProbeRoute CurrentProbeRoute() { return ProbeRoute{g_ProxySettings, RelayConditionHolds()}; }

int SpeedProbeHost(const char* address, int port, ProbeResult* result, int index, bool extended) {
    return SpeedProbeHostVia(CurrentProbeRoute(), address, port, result, index, extended);
}

int SpeedProbeHostVia(const ProbeRoute& route, const char* address, int port, ProbeResult* result, int index,
                      bool extended) {
    return Probe(route, address, port, result, index, MainProbePacket(extended), extended ? kProbeExtReply : kProbeMainReply,
                 false);
}

int SpeedProbeTradeCentre(const char* address, int port, ProbeResult* result, int index) {
    // Uses the timed read, so the whole reply must arrive within 10 s instead of each wait having
    // its own 5 s.
    return Probe(CurrentProbeRoute(), address, port, result, index, TradeProbePacket(), kProbeTradeReply, true);
}

void SpeedProbeClose(int index) {
    if (index < 0 || index >= kProbeSlots) return;
    std::lock_guard<std::mutex> g(g_slots[index].mu);
    // Shut, not closed: the probe thread still owns the descriptor, so its number
    // cannot be reused under it.
    if (g_slots[index].fd >= 0) ::shutdown(g_slots[index].fd, SHUT_RDWR);
}

std::string ProbeStatusText(int index) {
    if (index < 0 || index >= kProbeSlots) return {};
    std::lock_guard<std::mutex> g(g_slots[index].mu);
    return g_slots[index].status;
}

namespace {
int ProbeOfKind(int kind, const HostEntry& host, int index, ProbeResult* result, const ProbeRoute& route,
                bool pauseOnFailure) {
    const bool ext = kind == 2 || kind == 5;
    return Probe(route, host.address.c_str(), host.port, result, index, MainProbePacket(ext),
                 ext ? kProbeExtReply : kProbeMainReply, false, pauseOnFailure);
}
}  // namespace

int ProbeHostOfKind(int kind, const HostEntry& host, int index, ProbeResult* result, const ProbeRoute& route) {
    return ProbeOfKind(kind, host, index, result, route, true);
}

int ProbeLoadPercent(int load, int capacity) {
    // The product is taken in 64 bits: a load of 30000000 times 100 would overflow an int. A
    // capacity of 0 or less gives 0 instead of dividing.
    return capacity > 0 ? static_cast<int>(static_cast<std::int64_t>(load) * 100 / capacity) : 0;
}

int ProbeScore(int load, int capacity, int answerTime, int weight) {
    if (load < 0 || capacity <= 0) return -1;
    const std::int64_t p = static_cast<std::int64_t>(load) * 100 / capacity;
    const double t = answerTime;
    double s;
    // The busier the host, the more its load counts against its answer time. Load 85 of 100, 200
    // ms and weight 10 give p = 85, s = 0.8 * 200 + 2 * 85 = 330 and a score of 90 * 330 * 0.01 =
    // 297. At exactly 80 or 90 per cent the milder formula applies.
    if (p > 90) s = 0.7 * t + 3.0 * static_cast<double>(p);
    else if (p > 80) s = 0.8 * t + 2.0 * static_cast<double>(p);
    else s = 0.9 * t + static_cast<double>(p);
    // A higher weight lowers the score and so favours the host: weight 100 gives 0, and a weight
    // above 100 can turn the score negative, which SpeedTestHosts skips.
    const double score = ((100 - weight) * static_cast<double>(static_cast<std::int64_t>(s))) * 0.01;
    return static_cast<int>(static_cast<std::int64_t>(score));
}

// ---- ProbeBatch ----

struct ProbeBatch::Shared {
    std::mutex mu;
    std::condition_variable cv;
    struct Done {
        int index;
        int exitCode;
        ProbeResult result;
    };
    std::deque<Done> done;
};

struct ProbeBatch::Item {
    int index = -1;
    // Set once the thread has been joined; until then the probe counts as running.
    bool collected = false;
    plat::Thread thread;
};

ProbeBatch::ProbeBatch() : shared_(std::make_shared<Shared>()) {}

ProbeBatch::~ProbeBatch() {
    for (auto& it : items_) {
        it->thread.RequestStop();
        it->thread.SetDestroyWait(0);
    }
}

// Records are matched to threads by index alone, so an index must not be started again while its
// earlier probe is uncollected. The thread captures the shared queue and not the batch itself. A
// failed start adds no item, so nobody waits for it.
bool ProbeBatch::Start(int index, ProbeFn fn) {
    auto item = std::make_unique<Item>();
    item->index = index;
    std::shared_ptr<Shared> shared = shared_;
    const bool ok = item->thread.Start(
        [shared, index, fn = std::move(fn)](std::stop_token) {
            ProbeResult r;
            const int code = fn(index, &r);
            {
                std::lock_guard<std::mutex> g(shared->mu);
                shared->done.push_back({index, code, r});
            }
            shared->cv.notify_all();
            return code;
        },
        "probe");
    if (!ok) return false;
    items_.push_back(std::move(item));
    return true;
}

// Counts probes not yet collected, including those that have ended with their record still queued.
// WaitAny relies on this to keep handing out records after the last thread is done.
int ProbeBatch::RunningCount() const {
    int n = 0;
    for (const auto& it : items_)
        if (!it->collected) ++n;
    return n;
}

bool ProbeBatch::WaitAny(DWORD ms, int* index, int* exitCode, ProbeResult* out) {
    if (RunningCount() == 0) return false;
    std::unique_lock<std::mutex> lk(shared_->mu);
    if (!shared_->cv.wait_for(lk, std::chrono::milliseconds(ms), [&] { return !shared_->done.empty(); })) return false;
    const Shared::Done d = shared_->done.front();
    shared_->done.pop_front();
    // Released before the join, so other probes can queue their records meanwhile.
    lk.unlock();
    for (auto& it : items_)
        if (it->index == d.index && !it->collected) {
            it->collected = true;
            it->thread.Join(plat::kInfinite);  // its body has returned
        }
    if (index) *index = d.index;
    if (exitCode) *exitCode = d.exitCode;
    if (out) *out = d.result;
    return true;
}

void ProbeBatch::Finish(DWORD graceMs, const std::function<void(int, int, const ProbeResult&)>& ended) {
    // All sockets are shut in a pass of their own, so the blocked probes wake together instead of
    // one after another during the joins below. A probe still connecting has no published socket
    // and is not woken by this.
    for (auto& it : items_)
        if (!it->collected) SpeedProbeClose(it->index);
    for (auto& it : items_) {
        if (it->collected) continue;
        // The grace first; then the probe is asked to stop, never killed.
        if (!it->thread.Join(graceMs)) {
            it->thread.RequestStop();
            if (!it->thread.Join(kStopJoinMs)) {
                it->thread.SetDestroyWait(0);  // left to end on its own; it owns what it uses
                // Stays uncollected, so its record is not reported and RunningCount still includes
                // it.
                continue;
            }
        }
        it->collected = true;
        std::unique_lock<std::mutex> lk(shared_->mu);
        for (auto d = shared_->done.begin(); d != shared_->done.end(); ++d)
            if (d->index == it->index) {
                const Shared::Done copy = *d;
                shared_->done.erase(d);
                lk.unlock();
                // Called from a copy and without the lock, so the callback may take its time
                // without blocking probes that are still delivering.
                if (ended) ended(copy.index, copy.exitCode, copy.result);
                break;
            }
    }
}

// ---- SpeedTestHosts ----

int SpeedTestHosts(int kind) {
    const std::uint64_t deadline = plat::GetTickCount64() + kSpeedTestBoundMs;
    const HostList& list = g_HostLists.Kind(kind);
    // Host indexes double as slot indexes, so hosts beyond kProbeSlots are not probed.
    const int n = std::min(list.Count(), kProbeSlots);
    std::vector<char> ok(static_cast<std::size_t>(n), 0);
    ProbeBatch batch;
    const ProbeRoute route = CurrentProbeRoute();  // taken here, so no probe reads the globals
    for (int i = 0; i < n; ++i) {
        // Reset before the area and branch filter, so a host skipped this time does not keep
        // figures from an earlier test.
        g_ProbeResults[i] = ProbeResult{};
        const HostEntry& h = list.hosts[static_cast<std::size_t>(i)];
        if (!HostInCurrentArea(h.areas) || !HostInCurrentBranch(h.branches)) continue;
        // No pause after a failure: it would only hold up the choice, which waits for every probe.
        if (batch.Start(i, [kind, copy = h, route](int index, ProbeResult* out) {
                return ProbeOfKind(kind, copy, index, out, route, false);
            })) {
            plat::SleepUnlessStopped(1);
        }
    }
    // Runs on the calling thread, from the loop below and from Finish, so the shared table is not
    // written by the probe threads.
    auto take = [&](int index, int code, const ProbeResult& r) {
        g_ProbeResults[index] = r;
        ok[static_cast<std::size_t>(index)] = code == 1 && r.load >= 0;
    };
    // Every probe is waited for, since the host that answers last may still score
    // best; the bound keeps a stuck or trickling host from holding the caller.
    while (batch.RunningCount() > 0) {
        const std::uint64_t now = plat::GetTickCount64();
        if (now >= deadline) break;
        int index = -1, code = 0;
        ProbeResult r;
        // With 4 s left before the deadline the wait is 4 s, not 6.
        const auto wait = static_cast<DWORD>(std::min<std::uint64_t>(kSpeedTestWaitMs, deadline - now));
        if (!batch.WaitAny(wait, &index, &code, &r)) break;
        take(index, code, r);
    }
    // A probe that succeeds during this last grace still goes through take and can win.
    batch.Finish(300, take);

    int best = -1;
    int bestScore = 99999999;
    for (int i = 0; i < n; ++i) {
        if (!ok[static_cast<std::size_t>(i)]) continue;
        const ProbeResult& r = g_ProbeResults[i];
        const int score = ProbeScore(r.load, r.capacity, r.answerTime,
                                     static_cast<int>(list.hosts[static_cast<std::size_t>(i)].weight));
        // The strict comparison lets the earlier host in the list win a tie. If no host qualifies,
        // best stays -1.
        if (score >= 0 && score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}
