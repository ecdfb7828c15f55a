#pragma once
// Events in the manner of the system's wait objects: manual reset (stays signalled
// until Reset, releases every waiter) and auto reset (one waiter consumes the signal).
// Time-outs are in milliseconds of the real steady clock, never of the settable clock.
#include <cstddef>
#include <initializer_list>
#include <span>
#include <stop_token>
#include <vector>

#include "platform/thread.h"
#include "platform/types.h"

namespace plat {

inline constexpr int kWaitTimeout = -1;  // WaitAny: nothing was signalled in time
inline constexpr int kWaitStopped = -2;  // WaitAny: the given stop token asked to stop

class Event {
public:
    explicit Event(bool manualReset, bool initiallySet = false);
    // No thread may be waiting on the event when it is destroyed.
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // True when signalled within timeoutMs (0 only tests). An auto-reset event is
    // reset by a successful wait.
    bool Wait(DWORD timeoutMs = kInfinite);
    // Current state without consuming it.
    bool IsSet() const;
    bool ManualReset() const { return manual_; }

    struct Waiter;  // a thread blocked in WaitAny

private:
    friend int WaitAny(std::span<Event* const>, DWORD, std::stop_token);
    bool manual_;
    bool signalled_;
    std::vector<Waiter*> waiters_;  // guarded by the one event lock
};

// Waits until one of the events is signalled and returns its index (the lowest one
// when several are; only that one is consumed when it is auto-reset), kWaitTimeout
// after timeoutMs, or kWaitStopped as soon as `stop` is asked to stop. Null entries
// are ignored; an empty list waits for the time-out or the stop only.
int WaitAny(std::span<Event* const> events, DWORD timeoutMs, std::stop_token stop = {});
int WaitAny(std::initializer_list<Event*> events, DWORD timeoutMs, std::stop_token stop = {});

}  // namespace plat
