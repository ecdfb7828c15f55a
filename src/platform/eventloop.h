#pragma once
// The UI event loop: posted and sent messages, timers, socket notices, paint and
// screen refresh, pre-translation and the idle hook.
//
// One loop per process, on the UI thread (the thread that first calls Get()). It
// runs in one of two modes:
//  - real: Run() drives the Qt event loop; timers follow the real clock.
//  - virtual (tests): the clock of clock.h stands still; AdvanceTime(ms) moves it,
//    firing due timers in due order and delivering posted messages, sends from
//    workers and socket notices on the way. Nothing sleeps; plat::Sleep on the UI
//    thread moves the virtual clock instead.
//
// Order inside one pass: sends from other threads, then the queue in order (each
// queued message is offered to the application's pre-translation hooks, then to the
// target window and its ancestors up to the top-level window, any of which may
// consume it), then WM_NCPAINT/WM_PAINT for invalid windows, then at most one due
// timer (and the queue again), then the screen refresh of changed windows and the
// idle hook once the queue is empty. In real time, a queue that never empties
// still lets paints and the screen refresh through every 16 ms.
#include <cstdint>
#include <functional>
#include <stop_token>

#include "platform/types.h"
#include "platform/window.h"

namespace plat {

class EventLoop {
public:
    // The loop, made on first use together with the Qt application (offscreen when
    // no display is named in the environment). The calling thread becomes the UI thread.
    static EventLoop& Get();
    bool IsUiThread() const;

    // Virtual time: sets the clock to virtual (at epochMs, or where it stands when it
    // is virtual already) and lets Sleep on the UI thread advance it.
    void UseVirtualTime();
    void UseVirtualTime(std::int64_t epochMs);
    void UseRealTime();
    bool IsVirtualTime() const;
    // Runs the loop through ms of virtual time (no effect on the real clock).
    void AdvanceTime(std::int64_t ms);

    // Delivers everything that is due now, without waiting; false once WM_QUIT is seen
    // (the quit stays posted for the outermost loop).
    bool PumpMessages();
    // The main loop: until PostQuitMessage; returns its exit code.
    int Run();
    // A nested loop for modal work: until done() is true or WM_QUIT (re-posted for the
    // outer loop, answer false). In virtual time, with nothing to deliver it moves
    // the clock to the next timer; with no timer either it waits for other threads
    // (posts, sends) or watched sockets up to idleLimitMs of real time, then answers false.
    bool RunUntil(const std::function<bool()>& done, DWORD idleLimitMs = 30000);
    void Quit(int exitCode);

    // Application pre-translation: hooks run in the order added; true consumes.
    int AddPreTranslateHook(std::function<bool(Msg&)> hook);
    void RemovePreTranslateHook(int id);
    // Runs when the queue has emptied; count starts at 0 and grows while the hook
    // answers true (wants more idle time) and nothing arrives.
    void SetIdleHook(std::function<bool(long count)> hook);

    // Statistics for tests and benchmarks.
    std::size_t PendingCount() const;

    struct Impl;

private:
    EventLoop();
    ~EventLoop();
    Impl* d_;
};

// Posts to a window (any thread). HWND_BROADCAST posts to every top-level window;
// a null handle posts to the UI thread itself (offered to the hooks only).
bool PostMessage(HWND h, UINT msg, WPARAM wp = 0, LPARAM lp = 0);
// Sends (any thread). On the UI thread the procedure runs at once. From another
// thread the message is carried to the UI thread and the caller waits; the wait
// ends with 0 (and false from TrySendMessage) when the window is destroyed or the
// calling plat::Thread is asked to stop (its CurrentStopToken), so stopping a
// worker never deadlocks on a UI thread that waits for it. A send released while
// its handler runs lets the caller go on before the handler ends: what lParam points
// at must outlive the handler (the reply areas do; the caller's stack does not).
LRESULT SendMessage(HWND h, UINT msg, WPARAM wp = 0, LPARAM lp = 0);
bool TrySendMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result, std::stop_token stop);
bool TrySendMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
void PostQuitMessage(int exitCode);

// Timers of a window by id (UI thread). Periods below 10 ms count as 10 ms.
UINT_PTR SetTimer(HWND h, UINT_PTR id, UINT ms);
bool KillTimer(HWND h, UINT_PTR id);
// A timer without a window: the callback runs on the UI thread. Answers its id.
UINT_PTR SetCallbackTimer(UINT ms, std::function<void()> fn);
bool KillCallbackTimer(UINT_PTR id);

// Socket notices on plain descriptors (UI thread). FD_CONNECT: once, when a
// non-blocking connect ends (error = its errno value, 0 when connected). FD_READ:
// data can be read; another one comes after the previous notice was delivered,
// while data remain. FD_CLOSE: once, when the peer has shut down (read of 0 bytes)
// or the connection failed. FD_WRITE: once after the connect, and again after
// RearmSocketNotice(fd, FD_WRITE) (the sender saw a full buffer). Stop watching
// (events 0) before closing the descriptor.
//
// As a window message: msg to h with wParam = fd, lParam = MAKELPARAM(event, error).
bool AsyncSelect(int fd, HWND h, UINT msg, long events);
// As a callback from the loop.
bool WatchSocket(int fd, long events, std::function<void(long event, int error)> fn);
void UnwatchSocket(int fd);
void RearmSocketNotice(int fd, long event);

}  // namespace plat
