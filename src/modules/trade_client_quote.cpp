/*
 * Packs market, code and quote into one 158-byte record and sends it to another program's window
 * unless the same bytes already went there. A mutex guards the remembered target and record; a
 * reset clears both, so the next quote goes out whatever it holds.
 */
#include "modules/trade_client_quote.h"

#include <cstring>
#include <mutex>
#include <string>

#include "core/records.h"

static_assert(sizeof(QuoteRecord) == 150);

namespace {
std::mutex g_lock;
plat::RemoteWindow g_lastTo;
std::string g_lastSent;
}  // namespace

bool SendQuoteToTradeClient(const plat::RemoteWindow& to, const InstrumentRecord& instrument, const QuoteRecord& quote) {
    if (!to.IsValid()) return false;
    std::string bytes(kTradeQuoteBytes, '\0');
    bytes[0] = static_cast<char>(instrument.market);
    // At most six characters are copied, so byte 7 stays NUL.
    std::memcpy(bytes.data() + 1, instrument.code, strnlen(instrument.code, 6));
    std::memcpy(bytes.data() + 8, &quote, sizeof quote);
    {
        std::lock_guard<std::mutex> g(g_lock);
        if (g_lastTo == to && g_lastSent == bytes) return true;
    }
    // Sent without the lock held, and remembered only after an answer, so a failed send can be
    // repeated.
    const auto answer = plat::IpcSendTo(to, plat::MakeCopyData(kTradeQuoteData, bytes));
    if (!answer) return false;
    std::lock_guard<std::mutex> g(g_lock);
    g_lastTo = to;
    g_lastSent = std::move(bytes);
    return true;
}

void ResetTradeClientQuote() {
    std::lock_guard<std::mutex> g(g_lock);
    g_lastTo = {};
    g_lastSent.clear();
}
