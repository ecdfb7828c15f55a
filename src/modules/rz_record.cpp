#include "modules/rz_record.h"

namespace {
std::function<int(const RZExchangeRecord&)>& Taker() {
    static std::function<int(const RZExchangeRecord&)> taker;
    return taker;
}
}  // namespace

int SendRZRecord(const RZExchangeRecord& record) { return Taker() ? Taker()(record) : 0; }

void SetRZRecordTaker(std::function<int(const RZExchangeRecord&)> taker) { Taker() = std::move(taker); }
