/*
 * Supplies wall-clock time and a millisecond tick count, either from the system or from a virtual
 * clock. SetVirtual fixes both values, after which Advance moves them together until SetReal
 * switches back. Time and Now build on NowMs, and GetTickCount on GetTickCount64, so they follow
 * the same switch.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace plat {
namespace {

std::atomic<bool> g_virtual{false};
std::atomic<std::int64_t> g_virtualEpochMs{0};
std::atomic<std::uint64_t> g_virtualTick{0};

// The steady clock isn't affected when the system time is set, so ticks don't jump with it.
std::uint64_t RealTick() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

std::int64_t NowMs() {
    if (g_virtual.load(std::memory_order_acquire)) return g_virtualEpochMs.load(std::memory_order_acquire);
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t Time() {
    std::int64_t ms = NowMs();
    // Rounds down for times before 1970 too: -1500 ms gives -(2499 / 1000) = -2, where plain
    // division would give -1.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

SystemTime ToLocal(std::int64_t epochSeconds, int ms) {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    // localtime_r fills the caller's own struct, so threads don't share a buffer as they would
    // with localtime.
    localtime_r(&t, &tm);
    SystemTime st;
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    st.wMilliseconds = static_cast<WORD>(ms);
    return st;
}

std::int64_t FromLocal(const SystemTime& st) {
    std::tm tm{};
    tm.tm_year = st.wYear - 1900;
    tm.tm_mon = st.wMonth - 1;
    tm.tm_mday = st.wDay;
    tm.tm_hour = st.wHour;
    tm.tm_min = st.wMinute;
    tm.tm_sec = st.wSecond;
    // -1 lets mktime work out whether daylight saving applies. Milliseconds and the weekday of the
    // input are ignored.
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

SystemTime Now() {
    std::int64_t ms = NowMs();
    // Rounding down keeps the remainder within 0 to 999: -1500 ms becomes second -2 plus 500 ms.
    std::int64_t s = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return ToLocal(s, static_cast<int>(ms - s * 1000));
}

std::uint64_t GetTickCount64() {
    if (g_virtual.load(std::memory_order_acquire)) return g_virtualTick.load(std::memory_order_acquire);
    return RealTick();
}

// Wraps to 0 after 2^32 ms, about 49.7 days, so compare two values by their unsigned difference.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64() & 0xFFFFFFFFu); }

namespace clock_control {

void SetVirtual(std::int64_t epochMs, std::uint64_t tickStart) {
    g_virtualEpochMs.store(epochMs, std::memory_order_release);
    g_virtualTick.store(tickStart, std::memory_order_release);
    // The flag is stored last: a thread that sees it as true through its acquire load also sees
    // the two values above.
    g_virtual.store(true, std::memory_order_release);
}

void SetVirtualLocal(int year, int month, int day, int hour, int minute, int second) {
    SystemTime st;
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    // FromLocal reads the fields in the machine's time zone and returns seconds, hence the factor
    // 1000.
    SetVirtual(FromLocal(st) * 1000);
}

void Advance(std::int64_t ms) {
    // Zero and negative steps are ignored, so this can't turn the virtual clock back, and in real
    // mode nothing happens.
    if (ms <= 0 || !g_virtual.load(std::memory_order_acquire)) return;
    g_virtualEpochMs.fetch_add(ms, std::memory_order_acq_rel);
    g_virtualTick.fetch_add(static_cast<std::uint64_t>(ms), std::memory_order_acq_rel);
}

void SetReal() { g_virtual.store(false, std::memory_order_release); }

bool IsVirtual() { return g_virtual.load(std::memory_order_acquire); }

}  // namespace clock_control
}  // namespace plat
