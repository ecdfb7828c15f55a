/*
 * Exercises the thread wrapper with its cooperative stop, and the events that threads wait on.
 * Bodies are held at known points by events, so most checks do not depend on timing: a test waits
 * until the body has started, acts, then joins before it reads results. Values shared while a body
 * runs are atomic, and plain ones are read after the join. A stop is just a request, seen through
 * the body's token, the current thread's token or a stop callback, and a body may ignore it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

#include "platform/event.h"
#include "platform/thread.h"

using namespace plat;

namespace {

// For waits on something that must happen: long enough for a loaded machine.
constexpr DWORD kLong = 20000;
// For waits that must expire.
constexpr DWORD kShort = 30;

// Polls for conditions that have no event to wait on. The predicate runs on the calling thread,
// once before the first sleep, so state changed by other threads must be atomic.
bool WaitUntil(const std::function<bool()>& pred) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLong);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

// ---- threads ----

TEST(Thread, CooperativeStopEndsTheBodyWithItsExitCode) {
    // Declared before the thread because locals are destroyed in reverse order: the thread's
    // destructor stops and joins while the event still exists.
    Event started(true);
    Thread t([&](std::stop_token st) {
        started.Set();
        while (!st.stop_requested()) Sleep(1);
        return 7;
    }, "qova-test-worker");
    // Without this wait the checks below could run before the body has been entered.
    ASSERT_TRUE(started.Wait(kLong));
    EXPECT_TRUE(t.IsRunning());
    EXPECT_FALSE(t.StopRequested());
    // -1 stands for "no result yet" and is replaced by the body's 7 after the join.
    EXPECT_EQ(t.ExitCode(), -1);
    t.RequestStop();
    EXPECT_TRUE(t.StopRequested());
    ASSERT_TRUE(t.Join(kLong));
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.ExitCode(), 7);
    EXPECT_TRUE(t.Join(0));  // joining again is harmless
}

TEST(Thread, BodyFormsAndExitCodes) {
    struct Case {
        const char* what;
        // Each lambda has its own type, so Start is wrapped here to let all four body forms share
        // one table. A body returning void ends with 0.
        std::function<bool(Thread&)> start;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {"void()", [](Thread& t) { return t.Start([] {}); }, 0},
        {"int()", [](Thread& t) { return t.Start([] { return 3; }); }, 3},
        {"void(stop_token)", [](Thread& t) { return t.Start([](std::stop_token) {}); }, 0},
        {"int(stop_token)", [](Thread& t) { return t.Start([](std::stop_token) { return -5; }); }, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Thread t;
        EXPECT_TRUE(t.Join(0)) << "never started counts as ended";
        ASSERT_TRUE(c.start(t));
        ASSERT_TRUE(t.Join(kLong));
        EXPECT_EQ(t.ExitCode(), c.exitCode);
    }
}

TEST(Thread, StartAgainOnlyAfterJoin) {
    Event gate(true);
    Thread t;
    ASSERT_TRUE(t.Start([&] { gate.Wait(kLong); }));
    // A refused Start leaves the running body alone; it still ends through the gate.
    EXPECT_FALSE(t.Start([] {})) << "still running";
    gate.Set();
    ASSERT_TRUE(t.Join(kLong));
    EXPECT_TRUE(t.Start([] { return 9; }));
    ASSERT_TRUE(t.Join(kLong));
    // The first body returned nothing and would have given 0, so 9 comes from the second run.
    EXPECT_EQ(t.ExitCode(), 9);
}

TEST(Thread, JoinTimesOutWhileTheBodyRunsAndSucceedsLater) {
    Event gate(true);
    Thread t([&] { gate.Wait(); });  // ignores the stop request on purpose
    t.RequestStop();
    // A join that times out changes nothing: the thread goes on and can be joined again.
    EXPECT_FALSE(t.Join(kShort));
    EXPECT_TRUE(t.IsRunning());
    // The body refers to the gate on this stack frame, so it has to be let go before the test
    // returns.
    gate.Set();
    EXPECT_TRUE(t.Join(kLong));
    EXPECT_FALSE(t.IsRunning());
}

TEST(Thread, JoinFromTheBodyItselfFails) {
    Thread t;
    // Starts at -1 so that a body that did not get this far is told apart from a refused join (0).
    std::atomic<int> selfJoin{-1};
    std::atomic<bool> isCurrent{false};
    Event go(true);
    ASSERT_TRUE(t.Start([&] {
        // Holds the body until Start has returned, so that it does not use t while t is still
        // being set up.
        go.Wait();
        isCurrent = t.IsCurrent();
        selfJoin = t.Join(kLong) ? 1 : 0;
    }));
    go.Set();
    ASSERT_TRUE(t.Join(kLong));
    EXPECT_TRUE(isCurrent.load());
    EXPECT_EQ(selfJoin.load(), 0);
    EXPECT_FALSE(t.IsCurrent());
}

TEST(Thread, CurrentStopTokenBelongsToTheCallingThread) {
    EXPECT_FALSE(CurrentStopToken().stop_possible()) << "not a plat::Thread";
    EXPECT_FALSE(CurrentStopRequested());

    std::atomic<bool> possible{false};
    std::atomic<bool> seenStop{false};
    Event started(true);
    Thread t([&] {
        // Deep in a call chain, without the body's own token at hand.
        possible = CurrentStopToken().stop_possible();
        started.Set();
        while (!CurrentStopRequested()) Sleep(1);
        seenStop = true;
    });
    ASSERT_TRUE(started.Wait(kLong));
    t.RequestStop();
    ASSERT_TRUE(t.Join(kLong));
    EXPECT_TRUE(possible.load());
    EXPECT_TRUE(seenStop.load());

    // Two threads do not share a token.
    Event a(true), b(true);
    // Starts true, so a false at the end also proves that the second body stored its result.
    std::atomic<bool> bStopped{true};
    Thread ta([&] { a.Wait(kLong); });
    Thread tb([&] {
        b.Wait(kLong);
        bStopped = CurrentStopRequested();
    });
    // The stop reaches the first thread and that thread is joined before b opens. The second body
    // therefore looks at its token after the other stop was made, and a shared token would show
    // up.
    ta.RequestStop();
    a.Set();
    ASSERT_TRUE(ta.Join(kLong));
    b.Set();
    ASSERT_TRUE(tb.Join(kLong));
    EXPECT_FALSE(bStopped.load());
}

// The way a cross-thread send waits: a stop callback on the current token releases it.
TEST(Thread, StopCallbackReleasesABlockedWait) {
    std::atomic<bool> released{false};
    Event registered(true);
    Thread t([&] {
        // Declared before the callback, which refers to it: the callback is unregistered first
        // when the body ends, so it cannot run on a destroyed event.
        Event reply(true);
        std::stop_callback onStop(CurrentStopToken(), [&] { reply.Set(); });
        // Signalled after registration, so the stop below meets a callback that is already in
        // place.
        registered.Set();
        reply.Wait();  // no time-out: only the stop can end it
        released = true;
    });
    ASSERT_TRUE(registered.Wait(kLong));
    EXPECT_FALSE(released.load());
    t.RequestStop();
    ASSERT_TRUE(t.Join(kLong));
    EXPECT_TRUE(released.load());
}

TEST(Thread, StopCallbackOnAnAlreadyStoppedThreadRunsAtOnce) {
    Event stopped(true);
    std::atomic<bool> ranAtOnce{false};
    Thread t([&] {
        // Keeps the body back until the stop has been requested, so the callback is created on a
        // token that is already stopped.
        stopped.Wait(kLong);
        // A plain bool is enough: for a stopped token the stop_callback constructor runs the
        // function on this same thread before it returns.
        bool ran = false;
        std::stop_callback cb(CurrentStopToken(), [&] { ran = true; });
        ranAtOnce = ran;
    });
    t.RequestStop();
    stopped.Set();
    ASSERT_TRUE(t.Join(kLong));
    EXPECT_TRUE(ranAtOnce.load());
}

TEST(Thread, DestructorStopsAndJoinsACooperativeBody) {
    // The body holds its own copy of the pointer, so the flag stays valid even if the destructor
    // were to return early and the check failed.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    {
        Thread t([finished](std::stop_token st) {
            while (!st.stop_requested()) Sleep(1);
            *finished = true;
        });
    }
    EXPECT_TRUE(finished->load()) << "the destructor returned before the body ended";
}

// A body that ignores the stop outlives its Thread object, but only with what it owns.
TEST(Thread, DetachedBodyKeepsWhatItOwnsAndReleasesItAtTheEnd) {
    // Everything the body uses is shared, not captured by reference, because the body goes on
    // after the Thread object is gone. The weak pointer watches the flag without keeping it alive.
    auto gate = std::make_shared<Event>(true);
    auto owned = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<std::atomic<bool>> watch = owned;
    auto started = std::make_shared<Event>(true);
    {
        Thread t([owned, gate, started] {
            started->Set();
            gate->Wait();  // ignores the stop request
            *owned = true;
        });
        ASSERT_TRUE(started->Wait(kLong));
        // Limits how long the destructor waits for the body to 30 ms before it lets go of it.
        t.SetDestroyWait(kShort);
        EXPECT_FALSE(t.Join(kShort));
    }  // destroyed while the body still runs: detached, not killed
    // Drops the test's own reference, leaving the body's copy as the last one.
    owned.reset();
    EXPECT_FALSE(watch.expired()) << "the running body must keep its captures";
    gate->Set();
    // No Thread object is left to join, so the release can only be observed by polling.
    EXPECT_TRUE(WaitUntil([&] { return watch.expired(); })) << "captures released when the body ends";
}

TEST(Thread, SleepUnlessStoppedEndsEarlyOnStop) {
    EXPECT_TRUE(SleepUnlessStopped(1)) << "outside a plat::Thread it just sleeps";
    std::atomic<int> result{-1};
    Event started(true);
    Thread t([&] {
        started.Set();
        // 200 seconds, ten times the limit of the join below, so the join succeeds only if the
        // stop cuts the sleep short. The result is also false when the stop comes before the sleep
        // begins.
        result = SleepUnlessStopped(kLong * 10) ? 1 : 0;
    });
    ASSERT_TRUE(started.Wait(kLong));
    t.RequestStop();
    ASSERT_TRUE(t.Join(kLong));
    EXPECT_EQ(result.load(), 0);
}

TEST(Thread, SleepHookHandlesOrDeclines) {
    std::vector<DWORD> seen;
    bool handle = true;
    // Returning true means the hook has dealt with the sleep; false falls back to a real one.
    // Either way the length is logged.
    SetSleepHook([&](DWORD ms) {
        seen.push_back(ms);
        return handle;
    });
    Sleep(3600 * 1000);  // handled: returns at once, or the test would hang
    handle = false;
    Sleep(1);  // declined: a real sleep
    // Removed before the locals it refers to go away. The Sleep(0) after it must not appear in the
    // log.
    SetSleepHook(nullptr);
    Sleep(0);
    EXPECT_EQ(seen, (std::vector<DWORD>{3600 * 1000, 1}));
}

// ---- events ----

TEST(Event, ManualAndAutoReset) {
    // Both waits are polls with a zero time-out. An auto-reset event created signalled passes the
    // first and fails the second; a manual one passes both.
    struct Case {
        bool manual;
        bool initial;
        bool set;
        bool firstWait;
        bool secondWait;
    };
    const Case cases[] = {
        {true, false, false, false, false},
        {true, false, true, true, true},  // stays signalled
        {true, true, false, true, true},
        {false, false, false, false, false},
        {false, false, true, true, false},  // consumed by the first wait
        {false, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "manual=" << c.manual << " initial=" << c.initial << " set=" << c.set);
        Event e(c.manual, c.initial);
        EXPECT_EQ(e.ManualReset(), c.manual);
        if (c.set) e.Set();
        EXPECT_EQ(e.Wait(0), c.firstWait);
        EXPECT_EQ(e.Wait(0), c.secondWait);
        e.Set();
        e.Set();  // not counted: one signal
        // One Reset clears the signal however many times it was set.
        e.Reset();
        EXPECT_FALSE(e.IsSet());
        EXPECT_FALSE(e.Wait(kShort));
    }
}

TEST(Event, SetReleasesAWaitingThread) {
    Event e(false);
    std::atomic<int> got{-1};
    Thread t([&] { got = e.Wait(kLong) ? 1 : 0; });
    Sleep(5);  // likely already waiting; correct either way
    e.Set();
    // Joins for longer than the body waits. A lost signal then ends as got == 0 instead of a
    // failed join.
    ASSERT_TRUE(t.Join(kLong + 5000));
    EXPECT_EQ(got.load(), 1);
    EXPECT_FALSE(e.IsSet()) << "auto reset consumed by the waiter";
}

TEST(Event, AutoResetReleasesOneWaiterPerSetManualReleasesAll) {
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual" : "auto");
        Event e(manual);
        std::atomic<int> woken{0};
        std::atomic<int> waiting{0};
        std::vector<std::unique_ptr<Thread>> threads;
        for (int i = 0; i < 3; ++i) {
            threads.push_back(std::make_unique<Thread>([&] {
                ++waiting;
                if (e.Wait(kLong)) ++woken;
            }));
        }
        // Shows that all three have started, not that they are blocked yet. That is enough,
        // because a signal stays set until a waiter takes it.
        ASSERT_TRUE(WaitUntil([&] { return waiting == 3; }));
        e.Set();
        if (manual) {
            ASSERT_TRUE(WaitUntil([&] { return woken == 3; }));
        } else {
            ASSERT_TRUE(WaitUntil([&] { return woken == 1; }));
            // Gives a second waiter, if wrongly released, time to be counted.
            Sleep(kShort);
            EXPECT_EQ(woken.load(), 1);
            e.Set();
            e.Set();  // may coincide: at least one more
            // Two quick sets may merge into one signal, so 2 or 3 threads are awake here. The next
            // Set covers the case where one is still waiting.
            ASSERT_TRUE(WaitUntil([&] { return woken >= 2; }));
            e.Set();
            ASSERT_TRUE(WaitUntil([&] { return woken == 3; }));
        }
        for (auto& t : threads) EXPECT_TRUE(t->Join(kLong));
    }
}

TEST(Event, WaitAnyReturnsTheLowestSignalledIndex) {
    Event m0(true), a1(false), a2(false);
    EXPECT_EQ(WaitAny({&m0, &a1, &a2}, 0), kWaitTimeout);
    EXPECT_EQ(WaitAny({&m0, &a1, &a2}, kShort), kWaitTimeout);

    a2.Set();
    EXPECT_EQ(WaitAny({&m0, &a1, &a2}, 0), 2);
    EXPECT_FALSE(a2.IsSet()) << "auto reset consumed";

    a1.Set();
    a2.Set();
    EXPECT_EQ(WaitAny({&m0, &a1, &a2}, 0), 1);
    EXPECT_TRUE(a2.IsSet()) << "only the returned event is consumed";
    EXPECT_EQ(WaitAny({&m0, &a1, &a2}, 0), 2);

    m0.Set();
    a1.Set();
    // Both are signalled, and the lower index wins without using up a1.
    EXPECT_EQ(WaitAny({&m0, &a1}, 0), 0);
    EXPECT_EQ(WaitAny({&m0, &a1}, 0), 0) << "manual reset stays signalled";
    EXPECT_TRUE(a1.IsSet());

    EXPECT_EQ(WaitAny({nullptr, &a1}, 0), 1) << "null entries are skipped, indexes kept";
    // An empty list waits out its time instead of returning at once.
    EXPECT_EQ(WaitAny({}, kShort), kWaitTimeout);
}

// The receive and request threads wait for "stop or work".
TEST(Event, WaitAnyAcrossThreads) {
    Event stop(true), work(true);
    std::vector<int> seen;
    Event done(true);
    Thread t([&] {
        for (;;) {
            // Stop is listed first, so it wins when both are signalled.
            int i = WaitAny({&stop, &work}, kLong);
            seen.push_back(i);
            if (i != 1) break;
            // Work is manual reset: left set, it would be reported again on the next round. It is
            // cleared before done is signalled, so the test sets stop only afterwards and the
            // order is 1, then 0.
            work.Reset();
            done.Set();
        }
    });
    work.Set();
    ASSERT_TRUE(done.Wait(kLong));
    stop.Set();
    ASSERT_TRUE(t.Join(kLong + 5000));
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
}

TEST(Event, WaitAnyEndsOnStopToken) {
    Event e(true);
    // Supplies a token without a thread, one that is stopped before the wait begins.
    std::stop_source already;
    already.request_stop();
    EXPECT_EQ(WaitAny({&e}, kLong, already.get_token()), kWaitStopped);
    e.Set();
    EXPECT_EQ(WaitAny({&e}, kLong, already.get_token()), 0) << "a signalled event wins over the stop";
    e.Reset();
    // A token whose source is not stopped leaves the normal time-out in force.
    EXPECT_EQ(WaitAny({&e}, kShort, std::stop_source().get_token()), kWaitTimeout);

    std::atomic<int> got{0};
    Event started(true);
    Thread t([&] {
        started.Set();
        // The event was reset and there is no time-out, so only the stop can end this wait.
        got = WaitAny({&e}, kInfinite, CurrentStopToken());
    });
    ASSERT_TRUE(started.Wait(kLong));
    t.RequestStop();
    ASSERT_TRUE(t.Join(kLong));
    EXPECT_EQ(got.load(), kWaitStopped);
}
