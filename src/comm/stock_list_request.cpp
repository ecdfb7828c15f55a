/*
 * Builds one packed request from a set of instrument indexes and hands it to the shared request
 * buffer. The kind selects the entry layout, the stamp source and the request code, and these
 * three must stay in step.
 */
#include "comm/stock_list_request.h"

#include <cstring>

#include "comm/login_session.h"
#include "comm/request_catalogue.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/records.h"

int RequestStockListData(const std::int16_t* indexes, int count, int kind) {
    const bool stamped = kind == 0 || kind == 1;
    const int entrySize = stamped ? 11 : 7;
    if (indexes == nullptr || count <= 0) return 0;
    // Checked before anything is written, because this keeps the loop inside entries: 185 * 11 =
    // 2035 and 292 * 7 = 2044 bytes, both within 2048.
    if (count > (stamped ? kStockListStampedMax : kStockListKeyMax)) return -1;
    StockDataManager* store = g_pStockDataManager;
    RequestBuffer* rb = g_pRequestBuffer;
    if (store == nullptr || rb == nullptr) return 0;
    std::uint8_t entries[2048] = {};
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const InstrumentRecord* r = store->GetStockByIndex(indexes[i]);
        if (r == nullptr) continue;
        // Placed by n, not i, so skipped instruments leave no gaps and the first n entries are
        // valid.
        std::uint8_t* e = entries + static_cast<std::size_t>(n) * entrySize;
        e[0] = r->market;
        std::memcpy(e + 1, r->code, 6);
        if (stamped) {
            OrderStatSummary summary{};
            OrderStatRecord stats{};
            store->GetOrderStats(r, &summary, &stats);
            // The host leaves out what has not changed since the stamp we hold.
            std::uint32_t stamp = 0;
            // The stamp starts the summary but sits 2 bytes into the statistics record; memcpy
            // avoids an unaligned read there.
            if (kind == 0) std::memcpy(&stamp, summary.bytes, 4);
            else std::memcpy(&stamp, reinterpret_cast<const std::uint8_t*>(&stats) + 2, 4);
            std::memcpy(e + 7, &stamp, 4);
        }
        ++n;
    }
    if (n == 0) return 0;
    const int code = kind == 0 ? reqcode::kStockListOrders : kind == 1 ? reqcode::kStockListStats : reqcode::kStockListExtra;
    return rb->SendStockList(entries, n, code, entrySize) ? 1 : 0;
}
