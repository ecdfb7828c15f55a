#pragma once
// The main-host request catalogue: builders are members of RequestBuffer
// (login_session.h); this header adds the codes the replies are read by.
#include <cstdint>

#include "comm/login_session.h"

namespace reqcode {
inline constexpr std::uint16_t kLogin = 12, kLoginInfo = 13, kUserCheck = 30, kRemoteMsg = 2, kNotices = 5,
                               kNoticesBranch = 10, kNoticeConfig = 4062, kVersionCheck = 4059, kMarketCount = 1102,
                               kCodeTablePage = 1104, kBaseBlocks = 16, kGbbq = 15, kFileInfo = 709;
inline constexpr std::uint16_t kQuoteList = 1318, kOrderQueue = 1319, kSortedOld = 1341, kListOld = 1342,
                               kSortedNew = 1396, kListNew = 1397;
inline constexpr std::uint16_t kMinutesOld = 1309, kMinutesNew = 1335, kMinutesFund = 1326, kHisMinOld = 4020,
                               kHisMinNew = 4075, kHisMinFund = 4036;
inline constexpr std::uint16_t kTicks = 1327, kTicksForm = 4037, kHisTicks = 4021, kHisTicksFund = 4038;
inline constexpr std::uint16_t kBars = 1321, kBarsDelisted = 1323;
}  // namespace reqcode

// Rows one code-table page carries at most.
inline constexpr int kCodeTablePageRows = 1000;
