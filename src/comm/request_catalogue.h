#pragma once
// The main-host request catalogue: builders are members of RequestBuffer
// (login_session.h); this header adds the codes the replies are read by.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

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
inline constexpr std::uint16_t kBars = 1321, kBarsDelisted = 1323, kDownloadBars = 4045, kDataPiece = 4043;
inline constexpr std::uint16_t kMinuteCounts = 1307, kMinuteSeries = 1308, kFlowA = 1380, kFlowB = 1381,
                               kStats1 = 1391, kStats2 = 1392, kStats3 = 1393, kIntradayWide = 1385,
                               kTickStats = 1394;
inline constexpr std::uint16_t kDetails = 4013, kHisDetails = 4023, kTradeSeqHead = 1360, kTradeSeqForm = 1361,
                               kTradeSeq = 1362, kOrderSeqHead = 1365, kOrderSeqForm = 1366, kOrderSeq = 1367;
inline constexpr std::uint16_t kPriceTable = 1306, kHisPriceTable = 4024, kCdp = 1322, kDayQuotes = 4029;
inline constexpr std::uint16_t kFilePiece = 1721, kNewsTitles = 702, kInfoList = 710, kInfoItem = 706,
                               kF10Info = 711, kF10Catalog = 715, kF10Titles = 719, kF10Text = 720;
inline constexpr std::uint16_t kMarketEvents = 1379, kPopularity = 4051;
inline constexpr std::uint16_t kStockListOrders = 1390, kStockListStats = 1395, kStockListExtra = 1398;
inline constexpr std::uint16_t kRankingOld = 1343, kRankingNew = 1344, kDayStats = 4044, kModuleQuery = 4080,
                               kSignalTable = 4093;
}  // namespace reqcode

// Rows one code-table page carries at most.
inline constexpr int kCodeTablePageRows = 1000;

// Bytes of a request the host reads as fixed fields.
inline constexpr std::size_t kRankingCriteriaSize = 9;  // u32, u32, u8

// Either broker-edition switch puts the broker product name into 4059.
extern int g_BrokerEdition;
extern int g_BrokerEdition2;
inline constexpr char kBrokerProductName[] = "屿汀金晶";

// What the user-data communication module says of a Level-2 login.
struct UserCommLogin {
    std::uint8_t level[2] = {1, 0};  // the two values of its login-level query
    std::uint16_t moduleWord = 0;    // carried by 4080
    std::string account;             // the Level-2 account text (UTF-8)
};

// Services of higher subsystems the builders reach; any may be empty.
struct CatalogueHooks {
    // The user-data module's answer; false when it has none (the fields stay 0).
    std::function<bool(UserCommLogin&)> userCommLogin;
    // StoreBarVolume of the K-line chart: volume, amount and index counts of a bar
    // from the current quote. Empty: the quote's volume, its amount times the
    // amount factor and the index counts, without the volume-factor form.
    std::function<void(const InstrumentRecord*, BarRecord*, const QuoteRecord&, double volume, int flags)>
        storeBarVolume;
};
CatalogueHooks& GetCatalogueHooks();
void ResetCatalogueHooks();
