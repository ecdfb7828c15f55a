/*
 * Runs a body on a std::jthread and lets its owner wait for the end with a time limit, which
 * std::thread's join lacks. StartBody creates a State shared by owner and thread; the thread
 * stores the exit code and done flag there and signals, and Join waits on that flag before the
 * real join. A thread-local stop token makes the stop request reachable from code deep in the
 * body, including SleepUnlessStopped. Sleep can be redirected by a process-wide hook.
 */
#include "platform/thread.h"
#include "platform/thread_token.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <system_error>

namespace plat {

struct Thread::State {
    std::mutex mu;
    std::condition_variable cv;
    bool done = false;
    int exitCode = -1;
    Body body;
    std::string name;
};

namespace {

thread_local std::stop_token t_stopToken;

std::mutex g_hookMu;
std::shared_ptr<const std::function<bool(DWORD)>> g_sleepHook;

}  // namespace

bool Thread::StartBody(Body body, std::string name) {
    // A joinable thread_ means an earlier run was not joined, even if its body has already
    // returned.
    if (thread_.joinable() || !body) return false;
    auto state = std::make_shared<State>();
    state->body = std::move(body);
    state->name = std::move(name);
    try {
        thread_ = std::jthread([state](std::stop_token tok) {
            if (!state->name.empty()) {
                std::string shortName = state->name.substr(0, 15);  // the kernel keeps 15 bytes
                pthread_setname_np(pthread_self(), shortName.c_str());
            }
            t_stopToken = tok;
            int rc = state->body(tok);
            // The captures go now, on this thread, so a successful join means they are gone.
            state->body = nullptr;
            t_stopToken = std::stop_token{};
            {
                // Setting done under the mutex keeps a waiter from missing the wake-up between its
                // check and its wait.
                std::lock_guard<std::mutex> lock(state->mu);
                state->exitCode = rc;
                state->done = true;
            }
            state->cv.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    // Replaced only after the thread exists, so a failed start leaves the previous run's exit code
    // readable.
    state_ = std::move(state);
    return true;
}

Thread::~Thread() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    // Without Detach the jthread destructor would join, and so block past the grace wait.
    if (IsCurrent() || !Join(destroyWaitMs_)) Detach();
}

void Thread::Detach() {
    // The running thread holds its own reference to the state and the body.
    if (thread_.joinable()) thread_.detach();
}

void Thread::RequestStop() { thread_.request_stop(); }

bool Thread::StopRequested() const { return thread_.get_stop_token().stop_requested(); }

std::stop_token Thread::StopToken() const { return thread_.get_stop_token(); }

bool Thread::Join(DWORD timeoutMs) {
    if (!thread_.joinable()) return true;
    if (IsCurrent()) return false;
    {
        std::unique_lock<std::mutex> lock(state_->mu);
        // Needs its own branch: taken as a number, kInfinite would end after about 49.7 days.
        if (timeoutMs == kInfinite) {
            state_->cv.wait(lock, [&] { return state_->done; });
        } else if (!state_->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return state_->done; })) {
            return false;
        }
    }
    // The body has returned; only the last few instructions of the thread remain.
    thread_.join();
    return true;
}

bool Thread::IsRunning() const {
    if (!state_) return false;
    std::lock_guard<std::mutex> lock(state_->mu);
    return !state_->done;
}

bool Thread::IsCurrent() const {
    return thread_.joinable() && thread_.get_id() == std::this_thread::get_id();
}

int Thread::ExitCode() const {
    if (!state_) return -1;
    std::lock_guard<std::mutex> lock(state_->mu);
    return state_->exitCode;
}

std::stop_token CurrentStopToken() { return t_stopToken; }

void SetCurrentStopToken(std::stop_token token) { t_stopToken = std::move(token); }

bool CurrentStopRequested() { return t_stopToken.stop_requested(); }

void Sleep(DWORD ms) {
    std::shared_ptr<const std::function<bool(DWORD)>> hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMu);
        // The copy keeps the hook alive if another thread replaces it, and lets it run without the
        // lock, so it may sleep long or call SetSleepHook itself.
        hook = g_sleepHook;
    }
    if (hook && (*hook)(ms)) return;
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetSleepHook(std::function<bool(DWORD ms)> hook) {
    std::shared_ptr<const std::function<bool(DWORD)>> next;
    if (hook) next = std::make_shared<const std::function<bool(DWORD)>>(std::move(hook));
    {
        std::lock_guard<std::mutex> lock(g_hookMu);
        g_sleepHook.swap(next);
    }
    // The old hook is released here, outside the lock.
}

bool SleepUnlessStopped(DWORD ms) {
    std::stop_token tok = t_stopToken;
    // No stop can ever arrive through such a token, so a plain sleep is enough.
    if (!tok.stop_possible()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return true;
    }
    std::mutex mu;
    std::condition_variable_any cv;
    std::unique_lock<std::mutex> lock(mu);
    // The predicate is always false, so spurious wake-ups do not end the wait; only the time-out
    // or a stop request does.
    cv.wait_for(lock, tok, std::chrono::milliseconds(ms), [] { return false; });
    return !tok.stop_requested();
}

}  // namespace plat
