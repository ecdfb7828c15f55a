#include "platform/event.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace plat {

namespace {
// One lock for all events: waits on several events then need no lock ordering, and
// the program has only a handful of threads.
std::mutex g_eventMu;
}  // namespace

struct Event::Waiter {
    std::condition_variable cv;
    bool stopped = false;
};

namespace {
struct WakeOnStop {
    Event::Waiter* w;
    void operator()() const {
        std::lock_guard<std::mutex> lock(g_eventMu);
        w->stopped = true;
        w->cv.notify_all();
    }
};
}  // namespace

Event::Event(bool manualReset, bool initiallySet) : manual_(manualReset), signalled_(initiallySet) {}

Event::~Event() = default;

void Event::Set() {
    std::lock_guard<std::mutex> lock(g_eventMu);
    signalled_ = true;
    for (Waiter* w : waiters_) w->cv.notify_one();
}

void Event::Reset() {
    std::lock_guard<std::mutex> lock(g_eventMu);
    signalled_ = false;
}

bool Event::IsSet() const {
    std::lock_guard<std::mutex> lock(g_eventMu);
    return signalled_;
}

bool Event::Wait(DWORD timeoutMs) {
    Event* self = this;
    return WaitAny(std::span<Event* const>(&self, 1), timeoutMs) == 0;
}

int WaitAny(std::span<Event* const> events, DWORD timeoutMs, std::stop_token stop) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Event::Waiter waiter;
    // Built before the lock is taken: it runs at once when the stop is already requested.
    std::optional<std::stop_callback<WakeOnStop>> onStop;
    if (stop.stop_possible()) onStop.emplace(stop, WakeOnStop{&waiter});

    std::unique_lock<std::mutex> lock(g_eventMu);
    auto take = [&]() -> int {
        for (std::size_t i = 0; i < events.size(); ++i) {
            Event* e = events[i];
            if (e && e->signalled_) {
                if (!e->manual_) e->signalled_ = false;
                return static_cast<int>(i);
            }
        }
        return kWaitTimeout;
    };
    int result = take();
    if (result >= 0) return result;
    if (waiter.stopped) return kWaitStopped;
    if (timeoutMs == 0) return kWaitTimeout;

    for (Event* e : events)
        if (e) e->waiters_.push_back(&waiter);
    for (;;) {
        result = take();
        if (result >= 0) break;
        if (waiter.stopped) {
            result = kWaitStopped;
            break;
        }
        if (timeoutMs == kInfinite) {
            waiter.cv.wait(lock);
        } else if (waiter.cv.wait_until(lock, deadline) == std::cv_status::timeout) {
            result = take();
            if (result < 0) result = waiter.stopped ? kWaitStopped : kWaitTimeout;
            break;
        }
    }
    for (Event* e : events) {
        if (!e) continue;
        auto& ws = e->waiters_;
        ws.erase(std::remove(ws.begin(), ws.end(), &waiter), ws.end());
    }
    // The lock goes before the stop callback: its destructor may wait for a running
    // callback, which needs the lock.
    lock.unlock();
    return result;
}

int WaitAny(std::initializer_list<Event*> events, DWORD timeoutMs, std::stop_token stop) {
    return WaitAny(std::span<Event* const>(events.begin(), events.size()), timeoutMs, std::move(stop));
}

}  // namespace plat
