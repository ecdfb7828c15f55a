#include "hostsim/synthetic_market.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "comm/protocol_constants.h"
#include "libs/gear/number_codec.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "hostsim/answer_chain.h"
#include "hostsim/file_answers.h"
#include "hostsim/reply_writer.h"
#include "hostsim/wire_format.h"

namespace hostsim {

int MinutesSoFar() {
    const plat::SystemTime t = plat::Now();
    const int m = t.wHour * 60 + t.wMinute;
    if (m < 570) return 0;
    if (m < 690) return m - 570 + 1;
    if (m < 780) return 120;
    if (m < 900) return 120 + (m - 780) + 1;
    return 240;
}

namespace {

void AddInst(std::vector<SynthInstrument>& v, int market, const char* code, const char* nameUtf8, int decimals,
             double prevClose, bool index) {
    SynthInstrument s;
    s.market = static_cast<std::uint8_t>(market);
    std::memcpy(s.code, code, 6);
    s.nameGbk = plat::Utf8ToGbk(nameUtf8).substr(0, 8);
    s.decimals = static_cast<std::uint8_t>(decimals);
    s.prevClose = prevClose;
    s.index = index;
    s.lot = index ? 1 : 100;
    v.push_back(s);
}

}  // namespace

SyntheticMarket::SyntheticMarket(std::uint32_t seed, int size) : seed_(seed), size_(std::max(size, 100)) {
    AddInst(ex_[0], 0, "399001", "深证成指", 2, 10000, true);
    AddInst(ex_[0], 0, "399005", "中小板指", 2, 6000, true);
    AddInst(ex_[0], 0, "399006", "创业板指", 2, 2000, true);
    AddInst(ex_[0], 0, "399300", "沪深300", 2, 3800, true);
    AddInst(ex_[1], 1, "999999", "上证指数", 2, 3200, true);
    AddInst(ex_[1], 1, "000300", "沪深300", 2, 3800, true);
    AddInst(ex_[1], 1, "880001", "模拟板块", 2, 1000, true);
    // Classes in turn: A shares most, then B shares, funds, bonds and warrants.
    struct Cls { const char* prefix[2]; const char* name; int decimals; };
    static const Cls kClasses[] = {{{"000", "600"}, "A股", 2}, {{"200", "900"}, "B股", 2},
                                   {{"159", "510"}, "基金", 3}, {{"111", "010"}, "债券", 2},
                                   {{"031", "580"}, "权证", 3}};
    for (int m = 0; m < 2; ++m) {
        int serial[5] = {};
        for (int i = 0; static_cast<int>(ex_[m].size()) < size_; ++i) {
            const int k = (i % 10 < 6) ? 0 : (i % 10) - 5;
            const Cls& c = kClasses[k];
            char code[8], name[32];
            std::snprintf(code, sizeof code, "%s%03d", c.prefix[m], ++serial[k] % 1000);
            std::snprintf(name, sizeof name, "%s%s%02d", m ? "沪" : "深", c.name, serial[k] % 100);
            const double pc = 2.0 + static_cast<double>(Mix(seed_ * 31 + static_cast<std::uint32_t>(m * 100000 + i)) % 4000) / 100.0;
            AddInst(ex_[m], m, code, name, c.decimals, pc, false);
        }
    }
}

void SyntheticMarket::AddInstrument(int market, const char* code6, const char* nameUtf8, int decimals,
                                    double prevClose, bool index) {
    AddInst(ex_[market & 1], market & 1, code6, nameUtf8, decimals, prevClose, index);
}

const SynthInstrument* SyntheticMarket::Find(int market, const char* code6) const {
    if (market != 0 && market != 1) return nullptr;
    for (const SynthInstrument& s : ex_[market])
        if (std::memcmp(s.code, code6, 6) == 0) return &s;
    return nullptr;
}

std::uint32_t SyntheticMarket::StampA(int market) const { return 20200101 + Mix(seed_ + 1 + static_cast<std::uint32_t>(market)) % 1000; }
std::uint32_t SyntheticMarket::StampB(int market) const {
    return (Mix(seed_ * 7 + static_cast<std::uint32_t>(size_) + static_cast<std::uint32_t>(market)) % 100000) * 100;
}

std::int64_t SyntheticMarket::PriceUnits(const SynthInstrument& s, int minuteIndex) const {
    const double phase = static_cast<double>(Mix(seed_ ^ static_cast<std::uint32_t>(s.code[5] * 977 + s.code[4] * 31)) % 628) / 100.0;
    const double p = s.prevClose * (1.0 + 0.02 * std::sin(phase + minuteIndex / 37.0));
    return static_cast<std::int64_t>(std::llround(p * Divisor(s)));
}

namespace {

// Quote fields shared by the full rows and the list rows, up to the level slots.
void QuoteHead(Out& o, const SyntheticMarket& mk, const SynthInstrument& s, int now, bool fullRow) {
    o.U8(s.market);
    o.Raw(s.code, 6);
    o.U16(1);
    const std::int64_t p = mk.PriceUnits(s, std::max(now - 1, 0));
    const std::int64_t pc = static_cast<std::int64_t>(std::llround(s.prevClose * SyntheticMarket::Divisor(s)));
    QuoteFigures q;
    q.last = p;
    q.prevClose = pc;
    q.open = mk.PriceUnits(s, 0);
    q.high = std::max(p, pc) + 3;
    q.low = std::min(p, pc) - 3;
    q.rawStamp = fullRow;
    q.stamp = static_cast<std::uint32_t>(now);
    q.volume = 1000 + now * 10;
    q.amount = static_cast<float>(static_cast<double>(p) * 1000);
    WriteQuoteHead(o, q);
}

void Levels(Out& o, const SynthInstrument& s, int levels, bool volumes) {
    WriteQuoteLevels(o, s.index, levels, volumes, 100, 200);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> SyntheticMarket::Answer(HostSession& session,
                                                                 const std::vector<std::uint8_t>& rq) const {
    if (rq.size() < 2) return std::nullopt;
    const BodyFields f{rq};
    const std::uint16_t code = f.U16(0);
    auto u16 = [&](std::size_t at) -> int { return f.U16(at); };
    Out o;
    const int now = MinutesSoFar();
    switch (code) {
    case 21:
        // The speed probe also reaches the quote port: the load and the capacity.
        return ProbeAnswerBody(kMainProbeAnswerSize, static_cast<std::int32_t>(seed_ % 40 + 10), 100);
    case 12: o.U8(0); break;
    case 30: o.U8(0); o.Zero(48); o.U8(0); o.Zero(2); break;
    case 13: {
        const plat::SystemTime t = plat::Now();
        o.U8(0);
        o.U16(t.wYear);
        o.U8(static_cast<std::uint8_t>(t.wDay));
        o.U8(static_cast<std::uint8_t>(t.wMonth));
        o.U8(static_cast<std::uint8_t>(t.wMinute));
        o.U8(static_cast<std::uint8_t>(t.wHour));
        o.U8(0);
        o.U8(static_cast<std::uint8_t>(t.wSecond));
        for (int m = 0; m < 2; ++m)
            for (std::uint16_t v : {570, 690, 780, 900, 900, 900, 900, 900}) o.U16(v);
        o.U8(0);
        o.U32(StampA(0));
        o.U32(StampB(0));
        o.U32(StampA(1));
        o.U32(StampB(1));
        o.U8(0);
        o.U8(1);
        o.U8(capability_);
        o.U8(1);
        o.Zero(3);
        o.U8(0);  // notice form 0: code 5
        o.U8(0);
        o.U8(0);  // no page to open
        char name[21] = "qova-demohost";
        o.Raw(name, 21);
        o.Zero(70);
        o.Raw("#SIMULATE", 10);
        break;
    }
    case 4059: {
        session.versionChecked = true;
        // Accepted; byte 1 says the package address is a web address; the notice from 53.
        o.U8(1);
        o.U8(notice_.webAddress ? 1 : 0);
        o.Zero(51);
        o.U8(notice_.mode);
        o.F32(notice_.version);
        std::string address = notice_.address.substr(0, 119);
        address.resize(120, '\0');
        o.Raw(address.data(), address.size());
        const std::string text = notice_.text.substr(0, 2046);
        o.Raw(text.data(), text.size());
        o.Zero(text.size() < 2 ? 2 - text.size() : 1);
        break;
    }
    case 2: {
        o.U16(1);
        char name[22] = {};
        std::memcpy(name, "Demo", 4);
        o.Raw(name, 22);
        o.U16('u');
        break;
    }
    case 5: case 10: o.U8(0); o.Zero(10); break;
    case 4062:
        o.Zero(171);
        o.U8(SessionByte2());
        o.U8(SessionByte5());
        break;
    case 1102: o.U16(static_cast<std::uint16_t>(Exchange(u16(2)).size())); break;
    case 1104: {
        const auto& ex = Exchange(u16(2));
        const int first = u16(4);
        const int n = std::clamp(static_cast<int>(ex.size()) - first, 0, 500);
        o.U16(static_cast<std::uint16_t>(n));
        for (int i = first; i < first + n; ++i) {
            const auto row = CodeTableRowBytes(ex[static_cast<std::size_t>(i)]);
            o.Raw(row.data(), row.size());
        }
        break;
    }
    case 1318: {
        const int n = u16(2);
        std::vector<const SynthInstrument*> rows;
        for (int i = 0; i < n && 4 + 11 * static_cast<std::size_t>(i + 1) <= rq.size(); ++i)
            if (const SynthInstrument* s = Find(rq[4 + 11 * i], reinterpret_cast<const char*>(rq.data() + 5 + 11 * i)))
                rows.push_back(s);
        o.U16(static_cast<std::uint16_t>(rows.size()));
        for (const SynthInstrument* s : rows) {
            QuoteHead(o, *this, *s, now, true);
            Levels(o, *s, 5, session.versionChecked);
            o.U16(0);
            o.U32(0);
            o.U32(0);
            for (int k = 0; k < 5; ++k) { o.N(-(k + 6)); o.N(k + 6); o.N(10); o.N(20); }
            o.N(0); o.N(0); o.N(0); o.N(0);
        }
        for (auto& b : o.b) b ^= proto::kSessionXor3;
        break;
    }
    case 1341: case 1396: {
        const int category = u16(2), first = u16(6), want = std::min(u16(8), 80);
        const auto& ex = Exchange(category == 1 ? 1 : 0);
        const int n = std::clamp(static_cast<int>(ex.size()) - first, 0, want);
        o.U16(0);
        o.U16(static_cast<std::uint16_t>(n));
        for (int i = first; i < first + n; ++i) {
            const SynthInstrument& s = ex[static_cast<std::size_t>(i)];
            QuoteHead(o, *this, s, now, false);
            if (code == 1396) {
                Levels(o, s, 1, true);
                o.U16(0);
                o.Zero(36);
                o.U16(150);
                o.U16(75);
                o.U16(7);
            } else {
                Levels(o, s, 5, true);
                o.U16(0);
                o.U8(0);
                o.N(0); o.N(0); o.N(0);
                o.U16(150);
                o.U16(7);
            }
        }
        break;
    }
    case 1309: case 1335: case 1326: {
        const SynthInstrument* s = Find(u16(2) & 1, reinterpret_cast<const char*>(rq.data() + 4));
        if (!s || rq.size() < 10) { o.U16(0); o.U16(0); break; }
        o.U16(static_cast<std::uint16_t>(now));
        o.U16(0);
        WriteMinuteRows(o, now, code == 1335, code == 1326, [&](int i) { return PriceUnits(*s, i); });
        break;
    }
    default:
        for (Answerer a : ExtraAnswerers())
            if (a)
                if (auto body = a(*this, session, rq)) return body;
        return std::nullopt;
    }
    return o.b;
}

std::vector<std::uint8_t> CodeTableRowBytes(const SynthInstrument& s) {
    Record r(kCodeTableRowSize);
    r.Bytes(0, s.code, 6);
    r.U16(6, static_cast<std::uint16_t>(s.lot));
    r.Bytes(8, s.nameGbk.data(), std::min<std::size_t>(8, s.nameGbk.size()));
    r.U8(20, s.decimals);  // R16 at 16 stays 0
    r.F32(21, static_cast<float>(s.prevClose));
    r.U16(25, static_cast<std::uint16_t>(BaseChangeFlag(s)));
    r.U16(27, static_cast<std::uint16_t>(GbbqChangeFlag(s)));
    return r.b;
}

std::vector<std::uint8_t> CodeTableRows(const SyntheticMarket& market, int exchange) {
    std::vector<std::uint8_t> rows;
    for (const SynthInstrument& s : market.Exchange(exchange)) {
        const auto row = CodeTableRowBytes(s);
        rows.insert(rows.end(), row.begin(), row.end());
    }
    return rows;
}

}  // namespace hostsim
