/*
 * Turns posted messages, sends from other threads, timers, socket readiness and paint requests
 * into calls on one UI thread, the thread that first calls EventLoop::Get. Pass does one round of
 * that work; Run, RunUntil, AdvanceTime and PumpMessages drive it and differ in how they wait.
 * Other threads reach the loop through the two queues behind qm and an eventfd that wakes it,
 * while timers, watches and hooks have no lock and belong to the UI thread. The free functions
 * find the loop through g_impl and fail or do nothing until Get has built it. Under virtual time
 * the clock jumps to the next timer instead of the thread sleeping.
 */
#include "platform/eventloop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/clock.h"
#include "platform/loop_internal.h"
#include "platform/qt_internal.h"
#include "platform/thread.h"

namespace plat {

namespace {

// A send from another thread, shared by the blocked sender and the UI thread. It is held by
// shared_ptr because a stop can let the sender leave while the handler still runs; whichever side
// finishes last frees it.
struct SendRec {
    HWND h = nullptr;
    UINT msg = 0;
    WPARAM wp = 0;
    LPARAM lp = 0;
    LRESULT result = 0;
    int state = 0;  // 0 waiting, 1 running, 2 done, 3 released with failure
    // Guards state and result. Where the queue lock is held too, that one is taken first.
    std::mutex m;
    std::condition_variable cv;
};

// A queue entry is either a message or a task: when task is set, m is ignored.
struct Item {
    Msg m;
    std::function<void()> task;  // internal work (socket notices) in queue order
};

// Window timers and callback timers share one list, and a non-empty fn marks the callback kind.
// The two number their ids separately, so a search must test fn as well as id.
struct Timer {
    HWND h = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    std::uint64_t due = 0;
    std::uint64_t seq = 0;
    std::function<void()> fn;  // callback timers
};

// State of one watched descriptor. The notifier pointers are owned but have no destructor behind
// them, so DropNotifiers must run before a Watch is erased or overwritten.
struct Watch {
    long events = 0;
    HWND owner = nullptr;  // AsyncSelect target
    std::function<void(long, int)> fn;
    // Stamp of this registration. A queued notice carries the stamp it was made under and is
    // dropped when the descriptor has been watched anew since.
    std::uint64_t gen = 0;
    bool connectPending = false;
    bool readPending = false;  // a read notice is queued and not yet delivered
    bool writeArmed = false;
    bool closed = false;
    QSocketNotifier* rn = nullptr;
    QSocketNotifier* wn = nullptr;
};

// Also keeps periods above zero: a timer with period 0 would be due again at once, and the loop in
// Pass would never run out of work.
constexpr UINT kMinTimerMs = 10;
// Events learnt by polling for input. FD_CLOSE belongs here because the end of a stream shows up
// as readability.
constexpr long kReadSide = FD_READ | FD_CLOSE | FD_ACCEPT | FD_OOB;

std::atomic<EventLoop::Impl*> g_impl{nullptr};

}  // namespace

struct EventLoop::Impl {
    std::thread::id ui;
    mutable std::mutex qm;
    std::deque<Item> posted;
    std::deque<std::shared_ptr<SendRec>> sends;
    std::atomic<bool> wakePending{false};
    int wakeFd = -1;
    std::atomic<bool> virt{false};

    // UI thread only from here on.
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    std::uint64_t timerSeq = 0;
    UINT_PTR nextCallbackTimer = 1;
    std::vector<std::pair<int, std::function<bool(Msg&)>>> hooks;
    int nextHook = 1;
    std::function<bool(long)> idle;
    bool idleWanted = true;
    long idleCount = 0;
    std::map<int, Watch> watches;
    std::uint64_t watchGen = 0;
    bool paintRequested = false;
    std::vector<HWND> dirtyTops;
    QTimer* wakeTimer = nullptr;
    QSocketNotifier* wakeNotifier = nullptr;

    bool OnUi() const { return std::this_thread::get_id() == ui; }

    // Writes to the eventfd only when wakePending goes from false to true, so a burst of posts
    // before the next ClearWake costs one system call.
    void Wake() {
        if (!wakePending.exchange(true)) {
            std::uint64_t one = 1;
            ssize_t n = ::write(wakeFd, &one, sizeof one);
            (void)n;
        }
    }
    void ClearWake() {
        if (wakePending.exchange(false)) {
            std::uint64_t v;
            ssize_t n = ::read(wakeFd, &v, sizeof v);
            (void)n;
        }
    }

    // The queue lock is released before the wake, so the woken thread does not run straight into
    // it.
    void Push(Item it) {
        {
            std::lock_guard lk(qm);
            posted.push_back(std::move(it));
        }
        // Under virtual time a push from the UI thread needs no wake: that thread is the one that
        // would sleep, and it looks at the queue before it waits.
        if (!OnUi() || !virt.load(std::memory_order_relaxed)) Wake();
    }

    // ---- delivery ----
    bool Hooks(Msg& m) {
        // An index and a copy of the function, not an iterator and a reference: a hook may add or
        // remove hooks while it runs, which can move the vector's elements or destroy the function
        // being called.
        for (std::size_t i = 0; i < hooks.size(); ++i) {
            auto fn = hooks[i].second;
            if (fn && fn(m)) return true;
        }
        return false;
    }

    // Hooks see a message first and once, even a broadcast or one whose window has gone; a hook
    // that returns true ends the delivery. After that a message without a living window is
    // dropped.
    void DeliverQueued(Msg& m) {
        internal::NoteDequeued(m);
        if (Hooks(m)) return;
        if (m.hwnd == HWND_BROADCAST) {
            for (Window* t : internal::TopLevelsSnapshot()) {
                HWND h = t->GetSafeHwnd();
                if (!IsWindow(h)) continue;
                // Each window gets its own copy, so a change made while pre-translating for one
                // window does not reach the next.
                Msg each = m;
                each.hwnd = h;
                if (internal::PreTranslateChain(each)) continue;
                if (Window* w = Window::FromHandle(each.hwnd)) w->SendMessage(each.message, each.wParam, each.lParam);
            }
            return;
        }
        if (!Window::FromHandle(m.hwnd)) return;
        if (internal::PreTranslateChain(m)) return;
        // Looked up again by handle, since pre-translation can run code that destroys the window.
        if (Window* w = Window::FromHandle(m.hwnd)) w->SendMessage(m.message, m.wParam, m.lParam);
    }

    // Runs the handler directly on the calling thread, which must be the UI thread. `ok` tells a
    // missing window from a handler that returned 0; a broadcast counts as delivered even when
    // there are no windows, and its result is 0.
    static LRESULT SendLocal(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool* ok) {
        if (h == HWND_BROADCAST) {
            for (Window* t : internal::TopLevelsSnapshot())
                if (IsWindow(t->GetSafeHwnd())) t->SendMessage(msg, wp, lp);
            if (ok) *ok = true;
            return 0;
        }
        Window* w = Window::FromHandle(h);
        if (ok) *ok = w != nullptr;
        return w ? w->SendMessage(msg, wp, lp) : 0;
    }

    // One send from another thread or one queued item; false when there is none.
    bool DrainOne() {
        // Sends go before posted items because a thread is blocked on each of them. The entry is
        // moved out under the lock and run without it, so a handler is free to post or send.
        std::shared_ptr<SendRec> rec;
        Item item;
        bool haveItem = false;
        {
            std::lock_guard lk(qm);
            if (!sends.empty()) {
                rec = std::move(sends.front());
                sends.pop_front();
            } else if (!posted.empty()) {
                item = std::move(posted.front());
                posted.pop_front();
                haveItem = true;
            }
        }
        if (rec) {
            {
                std::lock_guard lk(rec->m);
                // Released already, by a stop or by the window's destruction, so the handler must
                // not run. The answer is still true: an entry was used up and more may follow.
                if (rec->state != 0) return true;
                rec->state = 1;
            }
            bool ok = false;
            LRESULT r = SendLocal(rec->h, rec->msg, rec->wp, rec->lp, &ok);
            std::lock_guard lk(rec->m);
            // A stop may have moved the state to 3 while the handler ran. The sender has then been
            // told of failure, and the result is discarded.
            if (rec->state == 1) {
                rec->state = ok ? 2 : 3;
                rec->result = r;
            }
            rec->cv.notify_all();
            return true;
        }
        if (!haveItem) return false;
        if (item.task) item.task();
        else DeliverQueued(item.m);
        return true;
    }

    // ---- timers ----
    std::optional<std::uint64_t> NextDue() const {
        std::optional<std::uint64_t> best;
        for (const Timer& t : timers)
            if (!best || t.due < *best) best = t.due;
        return best;
    }

    // Fires at most one timer, the one due earliest, with the older seq winning a tie. Pass calls
    // it again after looking at the queue, so messages get in between two timers. The timer is
    // rescheduled and its fields are copied before any handler runs, because a handler can set or
    // kill timers and leave `best` dangling.
    bool FireDueTimer() {
        const std::uint64_t now = GetTickCount64();
        Timer* best = nullptr;
        for (Timer& t : timers)
            if (t.due <= now && (!best || t.due < best->due || (t.due == best->due && t.seq < best->seq))) best = &t;
        if (!best) return false;
        best->due += best->period;
        // With period 100 and due 1000, firing at 1030 gives 1100 and keeps the rhythm. Firing at
        // 1250 would give 1100, already past, so the next one is due at 1350.
        if (best->due <= now) best->due = now + best->period;  // missed periods are not made up
        HWND h = best->h;
        UINT_PTR id = best->id;
        if (best->fn) {
            auto fn = best->fn;
            fn();
            return true;
        }
        Msg m{h, WM_TIMER, id, 0, static_cast<DWORD>(now), Point{}};
        GetCursorPos(m.pt);
        DeliverQueued(m);
        return true;
    }

    // Gives each timer a full period from now. Needed when the clock changes kind, as the old due
    // times were reckoned on the other tick count.
    void ReseatTimers() {
        const std::uint64_t now = GetTickCount64();
        for (Timer& t : timers) t.due = now + t.period;
    }

    // ---- sockets ----
    void PollSockets() {
        // Looks at the descriptors without blocking and queues notices; no callback runs from
        // here. Watches that are closed or have nothing to wait for are left out, since a hung-up
        // descriptor would report on every poll.
        if (watches.empty()) return;
        std::vector<pollfd> fds;
        std::vector<int> keys;
        for (auto& [fd, w] : watches) {
            if (w.closed) continue;
            short ev = 0;
            if (w.connectPending || w.writeArmed) ev |= POLLOUT;
            if (!w.connectPending && !w.readPending && (w.events & kReadSide)) ev |= POLLIN;
            if (!ev) continue;
            fds.push_back(pollfd{fd, ev, 0});
            keys.push_back(fd);
        }
        if (fds.empty()) return;
        if (::poll(fds.data(), fds.size(), 0) <= 0) return;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            const short re = fds[i].revents;
            if (!re) continue;
            auto it = watches.find(keys[i]);
            if (it == watches.end()) continue;
            Watch& w = it->second;
            const int fd = keys[i];
            if (w.connectPending) {
                if (!(re & (POLLOUT | POLLERR | POLLHUP))) continue;
                int err = 0;
                socklen_t len = sizeof err;
                // A non-blocking connect becomes writable on success and on failure alike;
                // SO_ERROR tells which. On success FD_WRITE is armed only now, so its notice comes
                // from a later poll, after FD_CONNECT.
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
                w.connectPending = false;
                if (err) w.closed = true;
                else if (w.events & FD_WRITE) w.writeArmed = true;
                if (w.events & FD_CONNECT) Notice(fd, w, FD_CONNECT, err);
                continue;
            }
            if (w.writeArmed && (re & POLLOUT)) {
                w.writeArmed = false;
                Notice(fd, w, FD_WRITE, 0);
            }
            if (!(re & (POLLIN | POLLHUP | POLLERR))) continue;
            // A listening socket has no data to peek at, so readability alone stands for a waiting
            // connection.
            if (w.events & FD_ACCEPT) {
                w.readPending = true;
                Notice(fd, w, FD_ACCEPT, 0);
                continue;
            }
            // Peeking at one byte separates data from the end of the stream without consuming
            // anything. Unread data is seen first, so FD_CLOSE is not raised while bytes remain to
            // be read.
            char b;
            ssize_t n = ::recv(fd, &b, 1, MSG_PEEK | MSG_DONTWAIT);
            int err = n < 0 ? errno : 0;
            if (n < 0 && err == ENOTSOCK) {
                // Not a socket (a pipe): readable means data unless it hung up only.
                n = (re & POLLIN) ? 1 : 0;
                err = 0;
            }
            if (n > 0) {
                if (w.events & FD_READ) {
                    w.readPending = true;
                    Notice(fd, w, FD_READ, 0);
                }
            } else if (n == 0 || (err != EAGAIN && err != EWOULDBLOCK && err != EINTR)) {
                w.closed = true;
                if (w.events & FD_CLOSE) Notice(fd, w, FD_CLOSE, n == 0 ? 0 : err);
            }
        }
    }

    // Queues the callback behind the messages already posted. By the time it runs the descriptor
    // may be unwatched, or closed and reused, hence the lookup by number and stamp instead of a
    // captured Watch.
    void Notice(int fd, Watch& w, long event, int err) {
        const std::uint64_t gen = w.gen;
        Item it;
        it.task = [this, fd, gen, event, err] {
            auto f = watches.find(fd);
            if (f == watches.end() || f->second.gen != gen) return;
            // Cleared before the callback, so the next poll raises another notice if the callback
            // leaves data behind.
            if (event == FD_READ || event == FD_ACCEPT) f->second.readPending = false;
            // A copy, because the callback may unwatch its own descriptor and destroy the stored
            // function.
            auto fn = f->second.fn;
            if (fn) fn(event, err);
        };
        Push(std::move(it));
    }

    // Notifiers only end the dispatcher's wait; PollSockets in the next Pass finds out what
    // happened. Each one disables itself when it fires, as a ready descriptor would otherwise fire
    // again and again until handled, and this method enables it anew from the watch's state.
    // Virtual time does without them and polls in WaitForWork.
    void UpdateNotifiers() {
        if (virt.load()) return;
        for (auto& [fd, w] : watches) {
            if (!w.rn) {
                w.rn = new QSocketNotifier(fd, QSocketNotifier::Read);
                QSocketNotifier* n = w.rn;
                QObject::connect(n, &QSocketNotifier::activated, n, [n] { n->setEnabled(false); });
            }
            if (!w.wn) {
                w.wn = new QSocketNotifier(fd, QSocketNotifier::Write);
                QSocketNotifier* n = w.wn;
                QObject::connect(n, &QSocketNotifier::activated, n, [n] { n->setEnabled(false); });
            }
            w.rn->setEnabled(!w.closed && !w.connectPending && !w.readPending && (w.events & kReadSide));
            w.wn->setEnabled(!w.closed && (w.connectPending || w.writeArmed));
        }
    }

    static void DropNotifiers(Watch& w) {
        delete w.rn;
        delete w.wn;
        w.rn = w.wn = nullptr;
    }

    // ---- screen refresh ----
    // In real time a window with something to show is refreshed at least this
    // often, even while the queue never empties; virtual time refreshes at the
    // quiet points only, so that tests see the same passes every run.
    static constexpr auto kRefreshEvery = std::chrono::milliseconds(16);
    std::chrono::steady_clock::time_point lastRefresh{};

    void RefreshScreens() {
        lastRefresh = std::chrono::steady_clock::now();
        if (dirtyTops.empty()) return;
        std::vector<HWND> tops;
        // Swapped out first, so a window marked dirty during the refresh lands in the fresh list
        // and is kept for the next one.
        tops.swap(dirtyTops);
        internal::RefreshDirtyScreens(tops);
    }

    // Between two queued messages: the paints and the refresh that are overdue,
    // and the native window system's events (which show the refreshed screen).
    void RefreshIfOverdue() {
        if (virt.load(std::memory_order_relaxed)) return;
        if (std::chrono::steady_clock::now() - lastRefresh < kRefreshEvery) return;
        if (paintRequested) {
            paintRequested = false;
            // Bounded, so windows that keep asking for paint cannot starve the queue. If the
            // 1024th pass still painted something, the request is raised again and Pass carries on
            // with it.
            for (int i = 0; i < 1024; ++i) {
                if (!internal::PaintPass()) break;
                if (i == 1023) paintRequested = true;
            }
        }
        RefreshScreens();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    // ---- passes ----
    bool Pass() {
        // The wake is cleared before the queue is read. The other way round, an item pushed just
        // after the drain could have its wake wiped and be slept on.
        ClearWake();
        bool any = false;
        PollSockets();
        for (;;) {
            if (DrainOne()) {
                any = true;
                RefreshIfOverdue();
                continue;
            }
            // Tested only when the queue is empty: queued messages are still delivered after a
            // quit, while paints and timers are not.
            if (quit) break;
            if (paintRequested) {
                // Lowered before painting, so a request made during the paint survives. The
                // `continue` then lets new messages go ahead of the next paint.
                paintRequested = false;
                if (internal::PaintPass()) {
                    paintRequested = true;
                    any = true;
                    continue;
                }
            }
            if (FireDueTimer()) {
                any = true;
                continue;
            }
            break;
        }
        RefreshScreens();
        UpdateNotifiers();
        // Any work done starts a new idle round, with the hook's count back at 0.
        if (any) {
            idleWanted = true;
            idleCount = 0;
        }
        return any;
    }

    bool QueueEmpty() const {
        std::lock_guard lk(qm);
        return posted.empty() && sends.empty();
    }

    // Calls the idle hook with 0, 1, 2 and so on until it returns false, the limit is reached, a
    // quit comes or something is queued.
    void RunIdle(int limit) {
        for (int i = 0; i < limit && idleWanted && idle && !quit && QueueEmpty(); ++i) {
            auto fn = idle;
            idleWanted = fn(idleCount++);
        }
        if (!idle) idleWanted = false;
    }

    // Blocks (real time) until another thread or a watched socket has something.
    bool WaitForWork(DWORD ms) {
        // The conditions match those in PollSockets. A descriptor waited for here but not handled
        // there would make the loop spin; the reverse would let it sleep through an event.
        std::vector<pollfd> fds;
        fds.push_back(pollfd{wakeFd, POLLIN, 0});
        for (auto& [fd, w] : watches) {
            if (w.closed) continue;
            short ev = 0;
            if (w.connectPending || w.writeArmed) ev |= POLLOUT;
            if (!w.connectPending && !w.readPending && (w.events & kReadSide)) ev |= POLLIN;
            if (ev) fds.push_back(pollfd{fd, ev, 0});
        }
        int r = ::poll(fds.data(), fds.size(), ms == kInfinite ? -1 : static_cast<int>(ms));
        return r > 0;
    }

    // Arms a one-shot Qt timer for the next due time, then sleeps in Qt's dispatcher. An overdue
    // timer gives a wait of 0, and long waits are capped to fit an int. With paint or queue work
    // left it returns without sleeping.
    void WaitReal() {
        if (auto due = NextDue()) {
            const std::uint64_t now = GetTickCount64();
            const std::uint64_t wait = *due > now ? *due - now : 0;
            wakeTimer->start(static_cast<int>(std::min<std::uint64_t>(wait, 0x7FFFFFFF)));
        } else {
            wakeTimer->stop();
        }
        if (paintRequested || !QueueEmpty()) return;
        if (auto* disp = QAbstractEventDispatcher::instance()) disp->processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
};

EventLoop::EventLoop() : d_(new Impl) {
    d_->ui = std::this_thread::get_id();
    // Non-blocking, so a read in ClearWake returns at once even when the counter is zero.
    d_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    d_->wakeTimer = new QTimer;
    d_->wakeTimer->setSingleShot(true);
    // The empty handlers here and on the wake notifier are enough: the event itself makes the
    // dispatcher return, and the next Pass does the work.
    QObject::connect(d_->wakeTimer, &QTimer::timeout, d_->wakeTimer, [] {});
    d_->wakeNotifier = new QSocketNotifier(d_->wakeFd, QSocketNotifier::Read);
    QObject::connect(d_->wakeNotifier, &QSocketNotifier::activated, d_->wakeNotifier, [] {});
    // Published last and with release order, so a thread that sees the pointer through Loop() also
    // sees a fully built Impl.
    g_impl.store(d_, std::memory_order_release);
}

EventLoop::~EventLoop() = default;  // lives for the whole process

EventLoop& EventLoop::Get() {
    // The Qt application must exist before the constructor makes its timer and notifier. The loop
    // is never deleted, so g_impl stays valid for calls made while the process exits.
    static EventLoop* loop = [] {
        internal::EnsureQtApp();
        return new EventLoop;
    }();
    return *loop;
}

bool EventLoop::IsUiThread() const { return d_->OnUi(); }

void EventLoop::UseVirtualTime() {
    if (!clock_control::IsVirtual()) clock_control::SetVirtual(NowMs(), GetTickCount64());
    UseVirtualTime(NowMs());
}

void EventLoop::UseVirtualTime(std::int64_t epochMs) {
    const bool was = d_->virt.load();
    clock_control::SetVirtual(epochMs, GetTickCount64());
    d_->virt.store(true);
    for (auto& [fd, w] : d_->watches) Impl::DropNotifiers(w);
    Impl* d = d_;
    // A sleep on the UI thread moves the virtual clock and returns at once. The hook declines on
    // other threads, so they cannot advance time under the loop.
    SetSleepHook([d](DWORD ms) {
        if (!d->virt.load() || !d->OnUi()) return false;
        clock_control::Advance(ms);
        return true;
    });
    // Only on the change from real time: setting a new date while already virtual leaves the
    // timers' schedule alone.
    if (!was) d_->ReseatTimers();
}

void EventLoop::UseRealTime() {
    if (!d_->virt.load()) return;
    SetSleepHook({});
    clock_control::SetReal();
    d_->virt.store(false);
    d_->ReseatTimers();
}

bool EventLoop::IsVirtualTime() const { return d_->virt.load(); }

// Steps from timer to timer so that each fires at its own time. From tick 1000, advancing 100 with
// a 30 ms timer fires at 1030, 1060 and 1090, then moves the clock to 1100. In real time it
// ignores `ms` and pumps once.
void EventLoop::AdvanceTime(std::int64_t ms) {
    if (!d_->virt.load()) {
        PumpMessages();
        return;
    }
    auto step = [this] {
        d_->Pass();
        d_->RunIdle(64);
    };
    // Fixed before the first step, so time that handlers spend in virtual sleeps counts towards
    // the advance. A negative `ms` counts as 0.
    const std::uint64_t target = GetTickCount64() + static_cast<std::uint64_t>(std::max<std::int64_t>(0, ms));
    step();
    for (;;) {
        if (d_->quit) return;
        auto next = d_->NextDue();
        if (!next || *next > target) break;
        const std::uint64_t now = GetTickCount64();
        if (*next > now) clock_control::Advance(static_cast<std::int64_t>(*next - now));
        step();
    }
    const std::uint64_t now = GetTickCount64();
    // A handler's sleep may have carried the clock past the target; without this test the unsigned
    // difference would wrap.
    if (now < target) clock_control::Advance(static_cast<std::int64_t>(target - now));
    step();
}

// Returns false once a quit is requested but leaves the flag set, so that an enclosing Run still
// sees it.
bool EventLoop::PumpMessages() {
    if (!d_->virt.load()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    d_->Pass();
    return !d_->quit;
}

int EventLoop::Run() {
    for (;;) {
        d_->Pass();
        if (d_->quit) {
            // Run consumes the quit: it ends only this call, and a later Run starts afresh.
            d_->quit = false;
            return d_->quitCode;
        }
        d_->RunIdle(1 << 30);
        if (d_->quit) continue;
        if (d_->virt.load()) {
            // Virtual time: move to the next timer, else wait for other threads.
            if (!d_->QueueEmpty() || d_->paintRequested) continue;
            if (auto due = d_->NextDue()) {
                const std::uint64_t now = GetTickCount64();
                if (*due > now) clock_control::Advance(static_cast<std::int64_t>(*due - now));
            } else {
                d_->WaitForWork(kInfinite);
            }
            continue;
        }
        d_->WaitReal();
    }
}

// Returns whether `done` held, and leaves a quit set for an outer Run. `idleLimitMs` counts only
// under virtual time with no timer set, where nothing but another thread or a socket can bring
// work; when it expires, `done` is asked one last time.
bool EventLoop::RunUntil(const std::function<bool()>& done, DWORD idleLimitMs) {
    for (;;) {
        if (done()) return true;
        if (d_->quit) return false;
        bool any = d_->Pass();
        d_->RunIdle(64);
        if (done()) return true;
        if (d_->quit) return false;
        if (any) continue;
        if (d_->virt.load()) {
            if (!d_->QueueEmpty() || d_->paintRequested) continue;
            if (auto due = d_->NextDue()) {
                const std::uint64_t now = GetTickCount64();
                if (*due > now) clock_control::Advance(static_cast<std::int64_t>(*due - now));
                continue;
            }
            if (!d_->WaitForWork(idleLimitMs)) return done();
            continue;
        }
        d_->WaitReal();
    }
}

void EventLoop::Quit(int exitCode) {
    d_->quit = true;
    d_->quitCode = exitCode;
    d_->Wake();
}

int EventLoop::AddPreTranslateHook(std::function<bool(Msg&)> hook) {
    d_->hooks.emplace_back(d_->nextHook, std::move(hook));
    return d_->nextHook++;
}

void EventLoop::RemovePreTranslateHook(int id) {
    std::erase_if(d_->hooks, [id](const auto& h) { return h.first == id; });
}

void EventLoop::SetIdleHook(std::function<bool(long)> hook) {
    d_->idle = std::move(hook);
    d_->idleWanted = true;
    d_->idleCount = 0;
}

std::size_t EventLoop::PendingCount() const {
    std::lock_guard lk(d_->qm);
    return d_->posted.size() + d_->sends.size();
}

// ---------------------------------------------------------------------------
// Free functions

namespace {
EventLoop::Impl* Loop() { return g_impl.load(std::memory_order_acquire); }
}  // namespace

namespace internal {

bool LoopExists() { return Loop() != nullptr; }
bool OnUiThread() {
    EventLoop::Impl* d = Loop();
    return d && d->OnUi();
}

// Drops the window's timers and socket watches and releases senders still waiting for it, who
// would otherwise wait for a turn that has lost its purpose. A send in state 1 is left alone: its
// own handler may be destroying the window, and its result still counts. Posted messages stay
// queued, and DeliverQueued drops them.
void LoopWindowDestroyed(HWND h) {
    EventLoop::Impl* d = Loop();
    if (!d) return;
    std::erase_if(d->timers, [h](const Timer& t) { return t.h == h && !t.fn; });
    for (auto it = d->watches.begin(); it != d->watches.end();) {
        if (it->second.owner == h) {
            EventLoop::Impl::DropNotifiers(it->second);
            it = d->watches.erase(it);
        } else {
            ++it;
        }
    }
    std::lock_guard lk(d->qm);
    for (auto& rec : d->sends) {
        if (rec->h != h) continue;
        std::lock_guard rl(rec->m);
        if (rec->state == 0) rec->state = 3;
        rec->cv.notify_all();
    }
}

void LoopRequestPaint() {
    if (EventLoop::Impl* d = Loop()) d->paintRequested = true;
}

void LoopMarkScreenDirty(Window* top) {
    EventLoop::Impl* d = Loop();
    if (!d || !top) return;
    HWND h = top->GetSafeHwnd();
    if (std::find(d->dirtyTops.begin(), d->dirtyTops.end(), h) == d->dirtyTops.end()) d->dirtyTops.push_back(h);
}

void LoopPostInput(const Msg& m) {
    if (EventLoop::Impl* d = Loop()) d->Push(Item{m, {}});
}

}  // namespace internal

bool PostMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    EventLoop::Impl* d = Loop();
    if (!d) return false;
    if (h && h != HWND_BROADCAST && !IsWindow(h)) return false;
    Msg m{h, msg, wp, lp, GetTickCount(), Point{}};
    if (d->OnUi()) GetCursorPos(m.pt);
    d->Push(Item{m, {}});
    return true;
}

void PostQuitMessage(int exitCode) {
    if (EventLoop::Impl* d = Loop()) {
        if (d->OnUi()) {
            d->quit = true;
            d->quitCode = exitCode;
        } else {
            // The quit fields belong to the UI thread, so another thread sends the request through
            // the queue, where it takes effect after whatever that thread posted before it.
            Item it;
            it.task = [d, exitCode] {
                d->quit = true;
                d->quitCode = exitCode;
            };
            d->Push(std::move(it));
        }
    }
}

// On the UI thread the handler runs directly, since queueing and waiting there would block the
// thread that has to answer. Other threads queue a record and wait until it is done or released.
// False means no result: no loop, no window, or a stop.
bool TrySendMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result, std::stop_token stop) {
    if (result) *result = 0;
    EventLoop::Impl* d = Loop();
    if (!d) return false;
    if (d->OnUi()) {
        bool ok = false;
        LRESULT r = EventLoop::Impl::SendLocal(h, msg, wp, lp, &ok);
        if (result) *result = r;
        return ok;
    }
    if (h != HWND_BROADCAST && !IsWindow(h)) return false;
    if (stop.stop_requested()) return false;
    auto rec = std::make_shared<SendRec>();
    rec->h = h;
    rec->msg = msg;
    rec->wp = wp;
    rec->lp = lp;
    {
        std::lock_guard lk(d->qm);
        d->sends.push_back(rec);
    }
    d->Wake();
    // Registered before waiting: it may run at once, on this thread.
    std::stop_callback release(stop, [rec] {
        std::lock_guard lk(rec->m);
        if (rec->state < 2) rec->state = 3;
        rec->cv.notify_all();
    });
    // Declared after the stop callback and so unlocked before that is destroyed. Its destructor
    // may wait for a running callback, which needs this mutex.
    std::unique_lock lk(rec->m);
    rec->cv.wait(lk, [&] { return rec->state >= 2; });
    if (rec->state != 2) return false;
    if (result) *result = rec->result;
    return true;
}

bool TrySendMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    return TrySendMessage(h, msg, wp, lp, result, CurrentStopToken());
}

// Failure and a handler's own 0 look alike here; TrySendMessage tells them apart.
LRESULT SendMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT r = 0;
    TrySendMessage(h, msg, wp, lp, &r, CurrentStopToken());
    return r;
}

UINT_PTR SetTimer(HWND h, UINT_PTR id, UINT ms) {
    EventLoop::Impl* d = Loop();
    if (!d || !d->OnUi() || !IsWindow(h)) return 0;
    // A request for 1 ms becomes 10.
    ms = std::clamp<UINT>(ms, kMinTimerMs, 0x7FFFFFFF);
    const std::uint64_t due = GetTickCount64() + ms;
    // Setting an existing id again restarts that timer with the new period instead of adding a
    // second one.
    for (Timer& t : d->timers) {
        if (t.h == h && t.id == id && !t.fn) {
            t.period = ms;
            t.due = due;
            t.seq = ++d->timerSeq;
            return id ? id : 1;
        }
    }
    d->timers.push_back(Timer{h, id, ms, due, ++d->timerSeq, {}});
    // 0 means failure, so a timer with id 0 reports 1. It is still stored as 0, and KillTimer must
    // be given 0.
    return id ? id : 1;
}

bool KillTimer(HWND h, UINT_PTR id) {
    EventLoop::Impl* d = Loop();
    if (!d || !d->OnUi()) return false;
    return std::erase_if(d->timers, [&](const Timer& t) { return t.h == h && t.id == id && !t.fn; }) > 0;
}

// Repeats until KillCallbackTimer is called, which `fn` may do itself, as FireDueTimer runs a
// copy.
UINT_PTR SetCallbackTimer(UINT ms, std::function<void()> fn) {
    EventLoop::Impl* d = Loop();
    if (!d || !d->OnUi() || !fn) return 0;
    ms = std::clamp<UINT>(ms, kMinTimerMs, 0x7FFFFFFF);
    UINT_PTR id = d->nextCallbackTimer++;
    d->timers.push_back(Timer{nullptr, id, ms, GetTickCount64() + ms, ++d->timerSeq, std::move(fn)});
    return id;
}

bool KillCallbackTimer(UINT_PTR id) {
    EventLoop::Impl* d = Loop();
    if (!d || !d->OnUi()) return false;
    return std::erase_if(d->timers, [&](const Timer& t) { return t.fn && t.id == id; }) > 0;
}

// Replaces any earlier watch on the descriptor, together with its queued notices, through the new
// stamp. No events or no callback means unwatch.
bool WatchSocket(int fd, long events, std::function<void(long event, int error)> fn) {
    EventLoop::Impl* d = Loop();
    if (!d || !d->OnUi() || fd < 0) return false;
    if (events == 0 || !fn) {
        UnwatchSocket(fd);
        return true;
    }
    Watch& w = d->watches[fd];
    EventLoop::Impl::DropNotifiers(w);
    w = Watch{};
    w.events = events;
    w.fn = std::move(fn);
    w.gen = ++d->watchGen;
    // With FD_CONNECT asked for, the write side stays unarmed until the connection is made;
    // otherwise the first FD_WRITE comes as soon as the descriptor is writable.
    w.connectPending = (events & FD_CONNECT) != 0;
    w.writeArmed = !w.connectPending && (events & FD_WRITE);
    d->UpdateNotifiers();
    return true;
}

void UnwatchSocket(int fd) {
    EventLoop::Impl* d = Loop();
    if (!d || !d->OnUi()) return;
    auto it = d->watches.find(fd);
    if (it == d->watches.end()) return;
    EventLoop::Impl::DropNotifiers(it->second);
    d->watches.erase(it);
}

// FD_WRITE is raised once and then stays quiet, so a writer whose send would block calls this to
// hear of room again. While a connection is pending the request is ignored, as its success arms
// the write side anyway.
void RearmSocketNotice(int fd, long event) {
    EventLoop::Impl* d = Loop();
    if (!d || !d->OnUi()) return;
    auto it = d->watches.find(fd);
    if (it == d->watches.end()) return;
    if ((event & FD_WRITE) && (it->second.events & FD_WRITE) && !it->second.connectPending) it->second.writeArmed = true;
    if (event & FD_READ) it->second.readPending = false;
    d->UpdateNotifiers();
}

bool AsyncSelect(int fd, HWND h, UINT msg, long events) {
    if (events == 0) {
        UnwatchSocket(fd);
        return true;
    }
    if (!IsWindow(h)) return false;
    if (!WatchSocket(fd, events, [h, msg, fd](long ev, int err) {
            // The window is found by handle at each notice, so none is sent to a destroyed one.
            // The event goes into the low word of lParam and the error into the high word.
            if (Window* w = Window::FromHandle(h))
                w->SendMessage(msg, static_cast<WPARAM>(fd), MAKELPARAM(static_cast<int>(ev), err));
        }))
        return false;
    // Set after WatchSocket, which resets the whole Watch. LoopWindowDestroyed uses it to drop the
    // watch along with the window.
    Loop()->watches[fd].owner = h;
    return true;
}

}  // namespace plat
