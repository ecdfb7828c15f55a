#pragma once
// Dates as the chart dialogs' pickers and the bars hold them: yyyymmdd.
#include "platform/clock.h"

namespace kline_dialogs {

inline int DateOf(const plat::SystemTime& t) { return t.wYear * 10000 + t.wMonth * 100 + t.wDay; }

inline plat::SystemTime Day(int date) {
    plat::SystemTime t;
    t.wYear = static_cast<WORD>(date / 10000);
    t.wMonth = static_cast<WORD>(date / 100 % 100);
    t.wDay = static_cast<WORD>(date % 100);
    return t;
}

}  // namespace kline_dialogs
