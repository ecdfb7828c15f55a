/*
 * Keeps trade lists that replace the synthetic ones, cuts pages out of a list and lays trades out
 * as reply bytes for the main and extended hosts. The lists sit in one process-wide map behind a
 * mutex, so setting, finding and clearing may come from different threads. Paging and the body
 * writers touch no shared state: they work on what the caller passes in.
 */
#include "hostsim/tick_lists.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "hostsim/reply_writer.h"

namespace hostsim {

namespace {

constexpr int kMaxTicksPerReply = 2000;
constexpr std::size_t kExtTickSize = 16;

std::mutex g_mu;
// Callers hold g_mu for as long as they use the returned reference.
std::map<std::tuple<int, std::string, int>, TickList>& Lists() {
    static std::map<std::tuple<int, std::string, int>, TickList> lists;
    return lists;
}

// Cuts at the first zero byte, so a code from a zero-padded field and the plain text give the same
// key; without a zero byte the whole string stays.
std::string Key(const std::string& code) { return code.substr(0, code.find('\0')); }

void WriteMainTicks(Out& o, const SynthInstrument& s, const std::vector<ListedTick>& ticks, bool withCount) {
    std::int64_t running = 0;
    for (const ListedTick& t : ticks) {
        o.U16(t.minute);
        // Prices go out as differences from the previous trade, the first from 0: 1000, 1003, 1001
        // are written as 1000, 3, -2. Reordering the trades changes these numbers.
        o.N(t.price - running);
        running = t.price;
        o.N(s.index ? t.volume * 100 : t.volume);
        if (withCount) o.N(t.trades);
        o.U16(t.flags);
    }
}

}  // namespace

void SetTickList(int market, const std::string& code, int date, TickList list) {
    std::lock_guard lock(g_mu);
    Lists()[{market, Key(code), date}] = std::move(list);
}

std::optional<TickList> FindTickList(int market, const std::string& code, int date) {
    std::lock_guard lock(g_mu);
    const auto it = Lists().find({market, Key(code), date});
    if (it == Lists().end()) return std::nullopt;
    // Returns a copy, so the caller can use it after the lock is gone, even if the list is
    // replaced meanwhile.
    return it->second;
}

void ClearTickLists() {
    std::lock_guard lock(g_mu);
    Lists().clear();
}

// With total 5000, start 100 and count 3000, to is 4900, the count is cut to 2000 and from is
// 2900. Once start reaches total, both ends are 0.
void TickPage(std::size_t total, std::int64_t start, int count, std::size_t& from, std::size_t& to) {
    const std::size_t back = static_cast<std::size_t>(std::max<std::int64_t>(start, 0));
    to = total > back ? total - back : 0;
    const std::size_t n = static_cast<std::size_t>(std::clamp(count, 0, kMaxTicksPerReply));
    from = to > n ? to - n : 0;
}

std::vector<std::uint8_t> MainTickBody(const SynthInstrument& s, const std::vector<ListedTick>& ticks,
                                       bool withCount) {
    Out o;
    o.U16(static_cast<std::uint16_t>(ticks.size()));
    WriteMainTicks(o, s, ticks, withCount);
    return o.b;
}

std::vector<std::uint8_t> MainHisTickBody(const SynthInstrument& s, const std::vector<ListedTick>& ticks,
                                          float prevClose, bool withCount) {
    Out o;
    o.U16(static_cast<std::uint16_t>(ticks.size()));
    o.F32(prevClose);
    WriteMainTicks(o, s, ticks, withCount);
    return o.b;
}

std::vector<std::uint8_t> ExtTickBody(int market, const std::string& code, std::uint32_t start,
                                      const std::vector<ListedTick>& ticks, bool chartForm, float prevClose,
                                      std::int32_t closingOpenInterest) {
    Out o;
    o.U8(static_cast<std::uint8_t>(market));
    // Zero-filled, so a short code is padded; a code of nine bytes or more fills the field with no
    // terminator.
    char key[9] = {};
    std::memcpy(key, code.data(), std::min<std::size_t>(code.size(), 9));
    o.Raw(key, 9);
    o.U32(start);
    if (chartForm) {
        o.F32(prevClose);
        o.U32(static_cast<std::uint32_t>(closingOpenInterest));
        o.Zero(4);
    }
    o.U16(static_cast<std::uint16_t>(ticks.size()));
    for (const ListedTick& t : ticks) {
        Record r(kExtTickSize);
        r.U16(0, t.minute);
        r.U32(2, static_cast<std::uint32_t>(t.price));
        r.U32(6, static_cast<std::uint32_t>(t.volume));
        r.U32(10, static_cast<std::uint32_t>(t.trades));
        r.U16(14, t.flags);
        o.Raw(r.b.data(), r.b.size());
    }
    return o.b;
}

}  // namespace hostsim
