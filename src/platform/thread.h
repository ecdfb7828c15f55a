#pragma once
// Worker threads with cooperative stop, and Sleep.
//
// Threads are never killed. A worker is asked to stop (RequestStop) and is expected
// to notice it soon: through its stop token, through plat::CurrentStopToken() deep in
// a call chain (a cross-thread send registers a std::stop_callback on it), or through
// an event its owner signals after RequestStop.
//
// Lifetime rule. The thread body, and everything it captured, is owned by a shared
// state that the running thread keeps alive, so the thread never touches the Thread
// object itself. When Join(timeout) fails, or the destructor's grace wait expires,
// the thread is left running detached until its body returns. Therefore a body must
// own (capture by value or shared_ptr) whatever it may still use after a failed join;
// anything it only borrows (a raw pointer to an owner) may be used only while the
// owner keeps it alive, i.e. the owner must not free it unless Join succeeded.
#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/types.h"

namespace plat {

// "Wait without limit" for every time-out in milliseconds of this layer.
inline constexpr DWORD kInfinite = 0xFFFFFFFFu;

// Start, Join, SetDestroyWait and destruction belong to the owner; RequestStop,
// StopRequested, StopToken, IsRunning and ExitCode may be called from any thread
// while the object lives.
class Thread {
public:
    // The body gets the thread's stop token and returns the exit code.
    using Body = std::function<int(std::stop_token)>;

    Thread() = default;
    // Starts at once (see Start).
    template <class F>
    explicit Thread(F&& f, std::string name = {}) {
        Start(std::forward<F>(f), std::move(name));
    }
    // Requests stop and waits up to DestroyWait() ms; a thread still running then is
    // detached (see the lifetime rule above). Destroying a Thread from its own body
    // detaches at once.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the body. Accepts callables taking (std::stop_token) or nothing, returning
    // int or void (void counts as exit code 0). False when a previous run has not been
    // joined yet, or the system cannot create a thread. `name` (at most 15 bytes are
    // kept) shows in debuggers and ps.
    template <class F>
    bool Start(F&& f, std::string name = {}) {
        return StartBody(Adapt(std::forward<F>(f)), std::move(name));
    }

    // Cooperative stop: the stop token of the thread becomes "stop requested" and its
    // stop callbacks run (on the calling thread). Harmless when not running.
    void RequestStop();
    bool StopRequested() const;
    std::stop_token StopToken() const;

    // Waits up to timeoutMs for the body to return; true when it has (and the system
    // thread is joined, so Start may be called again). True when never started.
    // Joining a thread from its own body returns false at once.
    bool Join(DWORD timeoutMs = kInfinite);

    // Started and the body has not returned yet.
    bool IsRunning() const;
    // True on the thread itself.
    bool IsCurrent() const;
    // Exit code of the body once it has returned; -1 before.
    int ExitCode() const;

    // Grace wait of the destructor in ms (default 2000). kInfinite waits for good.
    void SetDestroyWait(DWORD ms) { destroyWaitMs_ = ms; }
    DWORD DestroyWait() const { return destroyWaitMs_; }

    struct State;  // shared with the running thread

private:
    template <class F>
    static Body Adapt(F&& f) {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_invocable_v<Fn&, std::stop_token>) {
            using R = std::invoke_result_t<Fn&, std::stop_token>;
            return [fn = Fn(std::forward<F>(f))](std::stop_token st) mutable -> int {
                if constexpr (std::is_void_v<R>) {
                    fn(std::move(st));
                    return 0;
                } else {
                    return static_cast<int>(fn(std::move(st)));
                }
            };
        } else {
            static_assert(std::is_invocable_v<Fn&>, "thread body takes (std::stop_token) or ()");
            using R = std::invoke_result_t<Fn&>;
            return [fn = Fn(std::forward<F>(f))](std::stop_token) mutable -> int {
                if constexpr (std::is_void_v<R>) {
                    fn();
                    return 0;
                } else {
                    return static_cast<int>(fn());
                }
            };
        }
    }
    bool StartBody(Body body, std::string name);
    void Detach();

    std::shared_ptr<State> state_;
    std::jthread thread_;
    DWORD destroyWaitMs_ = 2000;
};

// Stop token of the calling plat::Thread; a default token (stop_possible() false) on
// every other thread, the UI thread included.
std::stop_token CurrentStopToken();
// Shorthand for CurrentStopToken().stop_requested().
bool CurrentStopRequested();

// Suspends the calling thread. Sleep(0) yields. When a sleep hook is set and returns
// true for this call, the hook has handled the sleep instead (the UI event loop uses
// this in virtual-time mode; the hook itself decides on which threads it acts).
void Sleep(DWORD ms);
// Sets (or with an empty function clears) the sleep hook. The hook may be called on
// any thread that sleeps, concurrently.
void SetSleepHook(std::function<bool(DWORD ms)> hook);

// Sleeps up to ms but returns early when the calling plat::Thread is asked to stop;
// true when the whole time passed. Not redirected by the sleep hook.
bool SleepUnlessStopped(DWORD ms);

}  // namespace plat
