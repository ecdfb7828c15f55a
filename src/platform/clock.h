#pragma once
// The one clock of the program. Every read of the time goes through here so that
// tests can set it: in virtual mode the clock stands still until a test (or the
// virtual-time event loop) advances it.
#include <cstdint>

#include "platform/types.h"

namespace plat {

// Milliseconds since 1970-01-01 00:00 UTC.
std::int64_t NowMs();
// Seconds since 1970 (time_t style).
std::int64_t Time();
// Local date and time in the process time zone (TZ).
SystemTime Now();
// Milliseconds since an arbitrary start, wrapping at 2^32 like the Windows tick count.
DWORD GetTickCount();
// Same tick base, 64 bits, never wraps.
std::uint64_t GetTickCount64();

// Local time of a given epoch second, and back (mktime rules, TZ of the process).
SystemTime ToLocal(std::int64_t epochSeconds, int ms = 0);
std::int64_t FromLocal(const SystemTime& t);

namespace clock_control {
// Switches to virtual time, starting at the given epoch milliseconds; the tick count
// starts at `tickStart`.
void SetVirtual(std::int64_t epochMs, std::uint64_t tickStart = 1000);
// Virtual time at a local date and time.
void SetVirtualLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// Moves virtual time forward (ms >= 0). No effect on the real clock.
void Advance(std::int64_t ms);
// Back to the real clock.
void SetReal();
bool IsVirtual();
}  // namespace clock_control

}  // namespace plat
