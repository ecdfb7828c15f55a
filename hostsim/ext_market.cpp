#include "hostsim/ext_market.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/blowfish.h"
#include "core/dates.h"
#include "core/hq_cache_store.h"
#include "libs/gear/md5.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "hostsim/ext_protocol.h"
#include "hostsim/reply_writer.h"
#include "hostsim/tick_lists.h"
#include "hostsim/wire_format.h"

namespace hostsim {

namespace {

// Serial codes of each market; every code fits the six characters of a ranking entry.
void MakeCode(const ExtMarketDef& m, int serial, char out[9]) {
    switch (m.id) {
    case 31: std::snprintf(out, 9, "%05d", serial); break;
    case 32: std::snprintf(out, 9, "1%04d", serial); break;
    case 47: std::snprintf(out, 9, "IF%04d", serial); break;
    case 29: std::snprintf(out, 9, "A%04d", serial); break;
    case 12: std::snprintf(out, 9, "GI%03d", serial); break;
    default: std::snprintf(out, 9, "FX%04d", serial); break;
    }
}

const char* KindName(std::uint8_t id) {
    switch (id) {
    case 31: return "港股";
    case 32: return "港权";
    case 47: return "期指";
    case 29: return "大豆";
    case 12: return "指数";
    default: return "汇率";
    }
}

void PutKey(Out& o, const ExtSynthInstrument& s) {
    o.U8(s.market);
    char code[9] = {};
    std::memcpy(code, s.code, 8);
    o.Raw(code, 9);
}

}  // namespace

std::vector<SeatTrackEntry> ExtMarket::SeatTrackEntries(int seat) const {
    std::vector<SeatTrackEntry> out;
    if (seat < 1 || seat > 9999) return out;
    const int n = std::min<int>(kSeatTrackLevelCount, static_cast<int>(inst_.size()));
    for (int i = 0; i < n; ++i) {
        const ExtSynthInstrument& s = inst_[static_cast<std::size_t>(i)];
        // Asks above the previous close, bids below it, a cent per level.
        const int level = kSeatTrackLevels[i];
        const double price = s.prevClose + (level > 0 ? 0.01 : -0.01) * (level > 0 ? level : -level) + (seat % 10) * 0.001;
        out.push_back({i, level, static_cast<float>(price)});
    }
    if (n > 0) out.push_back({0, 0, static_cast<float>(inst_[0].prevClose)});
    return out;
}

namespace {

// Enciphers the largest multiple of 8 of the text, the rest stays plain.
std::string Encipher(std::string bytes, const std::string& key) {
    BlowfishCipher c(reinterpret_cast<const std::uint8_t*>(key.data()), static_cast<std::int16_t>(key.size()));
    c.Encrypt(bytes.data(), bytes.size() / 8 * 8);
    return bytes;
}

std::string Gbk(const char* utf8) { return plat::Utf8ToGbk(utf8); }

// Rows one code or time page holds at most (the connect dialog asks 500).
constexpr std::size_t kMaxPageRows = 500;

}  // namespace

const std::vector<ExtMarketDef>& ExtMarket::Markets() {
    static const std::vector<ExtMarketDef> kMarkets = {
        {31, "香港主板", "HK", 3, 0, 1, {570, 780, 960, 960}, {720, 960, 960, 960}},
        {32, "香港权证", "HW", 3, 0, 2, {570, 780, 960, 960}, {720, 960, 960, 960}},
        {47, "股指期货", "ZJ", 1, 0, 3, {555, 780, 915, 915}, {690, 915, 915, 915}},
        {29, "大连商品", "DL", 0, 0, 3, {540, 630, 810, 900}, {615, 690, 900, 900}},
        {12, "国际指数", "GZ", 2, 0, 4, {900, 1440, 1440, 1440}, {1440, 1440, 1440, 1440}},
        {10, "外汇汇率", "WH", 4, 0, 5, {480, 1440, 1440, 1440}, {1440, 1440, 1440, 1440}},
    };
    return kMarkets;
}

ExtMarket::ExtMarket(ExtHostOptions options) : opt_(std::move(options)) {
    const auto& ms = Markets();
    const int total = std::max(opt_.codeCount, static_cast<int>(ms.size()));
    std::vector<int> serial(ms.size(), 0);
    for (int i = 0; i < total; ++i) {
        const std::size_t mi = static_cast<std::size_t>(i) % ms.size();
        const ExtMarketDef& m = ms[mi];
        ExtSynthInstrument s;
        s.market = m.id;
        MakeCode(m, ++serial[mi], s.code);
        char name[40];
        std::snprintf(name, sizeof name, "%s%04d", KindName(m.id), serial[mi]);
        s.nameGbk = Gbk(name).substr(0, 16);
        s.kind = m.kind;
        s.decimals = m.decimals;
        const std::uint32_t r = Mix(opt_.seed * 131 + static_cast<std::uint32_t>(i));
        const double base = m.id == 10 ? 1.0 : m.id == 12 ? 5000.0 : m.id == 47 ? 3000.0 : 10.0;
        s.prevClose = base * (0.5 + static_cast<double>(r % 1000) / 1000.0);
        s.timeRecord = static_cast<std::int16_t>(mi);
        s.hasExtra = m.id == 31 || m.id == 32 || (r & 4) != 0;
        inst_.push_back(s);
    }
}

const ExtSynthInstrument* ExtMarket::Find(int market, const char* code) const {
    for (const auto& s : inst_)
        if (s.market == market && std::strncmp(s.code, code, 8) == 0) return &s;
    return nullptr;
}

std::uint32_t ExtMarket::CodeStamp() const { return 20260000u + opt_.seed % 1000 + static_cast<std::uint32_t>(inst_.size()); }
std::uint32_t ExtMarket::TimeStamp() const { return 30260000u + opt_.seed % 1000 + static_cast<std::uint32_t>(TimeRowCount()); }

std::vector<std::uint8_t> ExtMarket::CodeRow(std::size_t i) const {
    const ExtSynthInstrument& s = inst_.at(i);
    Record r(ext::kCodeRowSize);
    r.U8(0, s.kind).U8(1, s.market).U8(2, s.decimals);
    r.Bytes(5, s.code, 8);
    r.Bytes(14, s.nameGbk.data(), std::min<std::size_t>(s.nameGbk.size(), 16));
    r.Bytes(31, s.code, std::min<std::size_t>(std::strlen(s.code), 8));  // pinyin work area: the terminal fills it
    r.F32(40, s.market == 31 ? 1000.0f : 1.0f);  // lot
    r.F32(44, s.market == 47 ? 300.0f : 1.0f);   // amount factor
    r.U16(54, static_cast<std::uint16_t>(s.timeRecord));
    r.U32(56, s.market == 47 ? 300 : 1);  // contract unit
    r.U16(60, 1);                         // price step 0.01
    r.U8(62, 10);                         // ratio 0.10
    return r.b;
}

std::vector<std::uint8_t> ExtMarket::TimeRow(std::size_t i) const {
    const ExtMarketDef& m = Markets().at(i);
    Record r(ext::kTimeRowSize);
    r.U8(0, m.id).U8(1, static_cast<std::uint8_t>(i + 1));
    for (int k = 0; k < 4; ++k) {
        r.U16(6 + 2 * static_cast<std::size_t>(k), m.open[k]);
        r.U16(14 + 2 * static_cast<std::size_t>(k), m.close[k]);
    }
    r.U16(22, m.open[0]).U16(24, m.close[3]);
    return r.b;
}

std::vector<std::uint8_t> ExtMarket::MarketRow(std::size_t i) const {
    const ExtMarketDef& m = Markets().at(i);
    Record r(ext::kMarketRowSize);
    r.U8(0, 1);
    const std::string name = Gbk(m.name);
    r.Bytes(1, name.data(), std::min<std::size_t>(name.size(), 31));
    r.U8(33, m.id);
    r.Bytes(34, m.shortName, std::min<std::size_t>(std::strlen(m.shortName), 19));
    r.U8(54, m.decimals);
    r.U16(55, static_cast<std::uint16_t>(m.clockOffset));
    return r.b;
}

double ExtMarket::Price(const ExtSynthInstrument& s, int minuteIndex) const {
    const std::uint32_t h = Mix(opt_.seed ^ static_cast<std::uint32_t>(s.code[0] * 7 + s.code[4] * 131 + s.market));
    const double wave = std::sin((minuteIndex + static_cast<int>(h % 97)) / 17.0) * 0.02;
    return s.prevClose * (1.0 + wave);
}

std::vector<std::uint8_t> ExtMarket::QuoteRecordBytes(const ExtSynthInstrument& s) const {
    Record r(ext::kQuoteSize);
    r.U16(0, static_cast<std::uint16_t>(0x100 + s.market));
    r.U8(2, static_cast<std::uint8_t>(s.code[0]));
    const float prevClose = static_cast<float>(s.prevClose);
    const float open = static_cast<float>(Price(s, 0));
    const float last = static_cast<float>(Price(s, 120));
    r.F32(4, prevClose).F32(8, open);
    r.F32(12, std::max({open, last, prevClose}) * 1.01f);
    r.F32(16, std::min({open, last, prevClose}) * 0.99f);
    r.F32(20, last);
    r.U32(24, 93000 + static_cast<std::uint32_t>(s.timeRecord));
    const std::uint32_t volume = 1000 + static_cast<std::uint32_t>(Mix(opt_.seed + static_cast<std::uint32_t>(s.code[4])) % 5000);
    r.U32(32, volume);
    r.F32(40, static_cast<float>(volume) * last);
    for (std::size_t k = 0; k < 5; ++k) {
        r.F32(60 + 4 * k, last - 0.01f * static_cast<float>(k + 1));
        r.U32(80 + 4 * k, 10u * static_cast<std::uint32_t>(k + 1));
        r.F32(100 + 4 * k, last + 0.01f * static_cast<float>(k + 1));
        r.U32(120 + 4 * k, 20u * static_cast<std::uint32_t>(k + 1));
    }
    r.U32(ext::kQuoteExtraFlagAt, s.hasExtra ? 1 : 0);
    return r.b;
}

std::vector<std::uint8_t> ExtMarket::ExtraRecordBytes(const ExtSynthInstrument& s, std::size_t size) const {
    std::vector<std::uint8_t> out(size);
    const std::uint32_t h = Mix(opt_.seed * 7 + static_cast<std::uint32_t>(s.code[3] + 256 * s.code[4]));
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>((h >> (i % 4 * 8)) + i);
    if (size == ext::kExtraSize) {
        // The two words the terminal copies into the instrument record.
        const std::uint32_t a = 1000 + static_cast<std::uint32_t>(s.timeRecord);
        const std::uint32_t b = 2000 + static_cast<std::uint32_t>(s.code[4]);
        std::memcpy(out.data() + 105, &a, 4);
        std::memcpy(out.data() + 109, &b, 4);
    }
    return out;
}

std::vector<std::uint8_t> ExtMarket::QuoteRows(const std::vector<std::uint8_t>& q, std::uint16_t code) const {
    std::vector<const ExtSynthInstrument*> rows;
    const BodyFields f{q};
    if (code == ext::kSorted) {
        const int market = f.U8(2);
        const int first = f.U16(5), count = std::min<int>(f.U16(7), 80);
        std::vector<const ExtSynthInstrument*> all;
        for (const auto& s : inst_)
            if (market == 0 || s.market == market) all.push_back(&s);
        for (int i = first; i < static_cast<int>(all.size()) && static_cast<int>(rows.size()) < count; ++i)
            rows.push_back(all[static_cast<std::size_t>(i)]);
    } else {
        const int n = f.U16(2);
        for (int i = 0; i < n; ++i) {
            const std::size_t at = 4 + ext::kListKeySize * static_cast<std::size_t>(i);
            if (!f.Has(at, ext::kListKeySize)) break;
            char c[10] = {};
            std::memcpy(c, q.data() + at + 1, 9);
            // Keys the host does not know are left out of the answer.
            if (const ExtSynthInstrument* s = Find(q[at], c)) rows.push_back(s);
        }
    }
    const int form = code == ext::kQuoteListNew ? std::clamp(opt_.quoteForm, 0, 3) : 0;
    const bool withExt = form == 2 || form == 3;
    const bool shortExtra = form == 1 || form == 3;
    Out o;
    o.U16(static_cast<std::uint16_t>(form * 1000 + static_cast<int>(rows.size())));
    for (const ExtSynthInstrument* s : rows) {
        PutKey(o, *s);
        const auto quote = QuoteRecordBytes(*s);
        o.Raw(quote.data(), quote.size());
        if (withExt) {
            std::vector<std::uint8_t> second(ext::kQuoteExtSize);
            for (std::size_t i = 0; i < second.size(); ++i) second[i] = static_cast<std::uint8_t>(s->code[4] + i);
            o.Raw(second.data(), second.size());
        }
        if (s->hasExtra) {
            const auto extra = ExtraRecordBytes(*s, shortExtra ? ext::kShortExtraSize : ext::kExtraSize);
            o.Raw(extra.data(), extra.size());
        }
    }
    return o.b;
}

std::optional<std::vector<std::uint8_t>> ExtMarket::AnswerLogin(const std::vector<std::uint8_t>& request) const {
    Out o;
    auto refuse = [&](const char* utf8) {
        o.U8(0);
        o.Zero(2);
        const std::string t = Gbk(utf8);
        o.Raw(t.data(), t.size());
        o.U8(0);
        return o.b;
    };
    if (request.size() != ext::kLoginSize) return refuse("登录请求长度不对!");
    std::vector<std::uint8_t> body = request;
    BlowfishCipher c(reinterpret_cast<const std::uint8_t*>(opt_.loginKey.data()),
                     static_cast<std::int16_t>(opt_.loginKey.size()));
    c.Decrypt(body.data() + 2, ext::kLoginSize - 2);
    const float version = LEF32(body.data() + ext::kLoginVersionAt);
    if (body[ext::kLoginMarkerAt] != 2 || body[ext::kLoginOneAt] != 1 || body[ext::kLoginOneAt2] != 1 ||
        version != ext::kClientVersion)
        return refuse("扩展行情登录校验失败,请检查登录密钥!");
    if (!opt_.refuseText.empty()) return refuse(opt_.refuseText.c_str());

    const std::int64_t now = plat::FromLocal(plat::Now()) + opt_.clockShiftSeconds;
    const plat::SystemTime t = plat::ToLocal(now);
    Record r(ext::kLoginReplySize);
    r.U8(0, 1);
    r.U8(57, static_cast<std::uint8_t>(t.wMinute)).U8(58, static_cast<std::uint8_t>(t.wHour));
    r.U8(60, static_cast<std::uint8_t>(t.wSecond));
    r.F32(82, opt_.hostVersion).U16(87, 1);
    return r.b;
}

std::string ExtMarket::GeneratedReference(const std::string& hostName) const {
    std::ostringstream t;
    auto each = [&](int market, auto fn) {
        for (const auto& s : inst_)
            if (s.market == market) fn(s);
    };
    if (hostName == "vynbase/code2gp.dat") {
        // Futures roots to their contracts.
        each(47, [&](const ExtSynthInstrument& s) { t << "1|" << Gbk("股指") << "|IF|47|" << s.code << "|\r\n"; });
        each(29, [&](const ExtSynthInstrument& s) { t << "2|" << Gbk("豆一") << "|A|29|" << s.code << "|\r\n"; });
        return t.str();
    }
    if (hostName == "vynbase/hkcwdata.dat") {
        each(31, [&](const ExtSynthInstrument& s) { t << s.code << "|12345|20251231|1.5|20||3|4|5|6|\r\n"; });
        return Encipher(t.str(), kDefaultFinanceKey);
    }
    if (hostName == "vynbase/hkqzinfo.dat") {
        each(32, [&](const ExtSynthInstrument& s) { t << s.code << "|1|20261231|2.5|3.5|4.5|0.1|C|E|9|\r\n"; });
        return Encipher(t.str(), kDefaultFinanceKey);
    }
    if (hostName == "vynbase/hkqxinfo.dat") {
        each(31, [&](const ExtSynthInstrument& s) { t << s.code << "|20250601|" << Gbk("派息") << "|0.5|0|\r\n"; });
        return Encipher(t.str(), kDefaultFinanceKey);
    }
    if (hostName == "cfg/linktable.txt") {
        each(32, [&](const ExtSynthInstrument& s) { t << "32|" << s.code << "|31|00001|\r\n"; });
        return t.str();
    }
    if (hostName == "vynbase/dzcode.ini") {
        each(29, [&](const ExtSynthInstrument& s) { t << "29,DL," << s.code << ",x,10\r\n"; });
        return t.str();
    }
    if (hostName == "vynbase/qsfund.txt") {
        t << "880001|" << Gbk("券商") << "|A|B|" << Gbk("集合理财") << "|\r\n";
        return t.str();
    }
    if (hostName == "vynbase/fundinfo.dat" || hostName == "vynbase/funddiv.dat" ||
        hostName == "vynbase/fundhold.dat") {
        const std::size_t size = hostName == "vynbase/fundinfo.dat" ? 79 : hostName == "vynbase/funddiv.dat" ? 19 : 199;
        std::string bytes(size * 3, '\0');
        for (int i = 0; i < 3; ++i) std::snprintf(&bytes[static_cast<std::size_t>(i) * size], 7, "5%05d", i + 1);
        return Encipher(bytes, kDefaultFundDataKey);
    }
    return {};
}

std::optional<std::string> ExtMarket::ReferenceFile(const std::string& hostName) const {
    if (!opt_.referenceDir.empty()) {
        // Only names that stay inside the folder.
        std::string path;
        if (!plat::JoinContained(opt_.referenceDir, hostName, path)) return std::nullopt;
        std::ifstream f(path, std::ios::binary);
        if (!f) return std::nullopt;
        std::ostringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    std::string s = GeneratedReference(hostName);
    if (s.empty()) return std::nullopt;
    return s;
}

std::optional<std::vector<std::uint8_t>> ExtMarket::Answer(const std::vector<std::uint8_t>& q) const {
    if (q.size() < 2) return std::nullopt;
    const BodyFields f{q};
    const std::uint16_t code = f.U16(0);
    // Instrument of the key at `at` (market byte, code text after it).
    auto keyAt = [&](std::size_t at) -> const ExtSynthInstrument* {
        if (at + 1 >= q.size()) return nullptr;
        const std::string c = f.Text(at + 1, 8);
        return Find(q[at], c.c_str());
    };
    const auto& ms = Markets();
    Out o;
    switch (code) {
    case ext::kLogin: return AnswerLogin(q);
    case ext::kProbe:
        // Load and capacity, as the speed probe reads them.
        return ProbeAnswerBody(kExtProbeAnswerSize, static_cast<std::int32_t>(inst_.size() % 50), 1000);
    case ext::kMarkets:
        o.U16(static_cast<std::uint16_t>(ms.size()));
        for (std::size_t i = 0; i < ms.size(); ++i) {
            const auto row = MarketRow(i);
            o.Raw(row.data(), row.size());
        }
        return o.b;
    case ext::kStatus:
        o.Zero(11);
        o.U32(CodeStamp());
        o.U32(TimeStamp());
        o.U32(static_cast<std::uint32_t>(inst_.size()));
        o.U32(static_cast<std::uint32_t>(TimeRowCount()));
        o.Zero(4);
        return o.b;
    case ext::kCodePage:
    case ext::kTimePage: {
        const bool codes = code == ext::kCodePage;
        const std::size_t total = codes ? inst_.size() : TimeRowCount();
        const std::uint32_t first = f.U32(2);
        const std::size_t want = std::min<std::size_t>(f.U16(6), kMaxPageRows);
        const std::size_t n = first < total ? std::min(want, total - first) : 0;
        o.U32(first);
        o.U16(static_cast<std::uint16_t>(n));
        for (std::size_t i = 0; i < n; ++i) {
            const auto row = codes ? CodeRow(first + i) : TimeRow(first + i);
            o.Raw(row.data(), row.size());
        }
        return o.b;
    }
    case ext::kQuote: {
        const ExtSynthInstrument* s = keyAt(2);
        if (!s) {
            o.Zero(ext::kListKeySize + ext::kQuoteSize);
            return o.b;
        }
        PutKey(o, *s);
        const auto quote = QuoteRecordBytes(*s);
        o.Raw(quote.data(), quote.size());
        if (s->hasExtra) {
            const auto extra = ExtraRecordBytes(*s, ext::kExtraSize);
            o.Raw(extra.data(), extra.size());
        }
        return o.b;
    }
    case ext::kQuoteList:
    case ext::kQuoteListNew:
    case ext::kSorted: return QuoteRows(q, code);
    case ext::kTicks:
    case ext::kHisTicks:
    case ext::kTickChart: {
        // Pages count back from the newest trade, as on the main host.
        const bool dated = code != ext::kTicks;
        const ExtSynthInstrument* s = keyAt(dated ? 6 : 2);
        const std::uint32_t first = f.U32(dated ? 16 : 12);
        const int want = std::min<int>(f.U16(dated ? 20 : 16), 1000);
        const int date = dated ? static_cast<int>(f.U32(2)) : 0;
        std::vector<ListedTick> ticks;
        float prevClose = s ? static_cast<float>(s->prevClose) : 0.0f;
        std::int32_t closingOi = s && s->kind == 3 ? 50000 : 0;
        if (s) {
            if (const auto list = FindTickList(s->market, s->code, date)) {
                ticks = list->ticks;
                if (list->prevClose > 0) prevClose = list->prevClose;
                if (list->closingOpenInterest) closingOi = list->closingOpenInterest;
            } else {
                for (int k = 0; k < 300; ++k) {
                    ListedTick t;
                    t.minute = static_cast<std::uint16_t>(570 + k / 4);
                    t.price = std::lround(Price(*s, k / 4) * 1000);
                    t.volume = 10 + k % 7;
                    t.trades = 1;
                    t.flags = static_cast<std::uint16_t>(k % 2);
                    ticks.push_back(t);
                }
            }
        }
        std::size_t from = 0, to = 0;
        TickPage(ticks.size(), first, want, from, to);
        return ExtTickBody(s ? s->market : 0, s ? std::string(s->code, ::strnlen(s->code, sizeof s->code)) : std::string(),
                           first, {ticks.begin() + static_cast<std::ptrdiff_t>(from), ticks.begin() + static_cast<std::ptrdiff_t>(to)},
                           code == ext::kTickChart, prevClose, closingOi);
    }
    case ext::kMinutesOld:
    case ext::kMinutesMid:
    case ext::kMinutesNew:
    case ext::kHisMinOld:
    case ext::kHisMinNew: {
        const bool his = code == ext::kHisMinOld || code == ext::kHisMinNew;
        const ExtSynthInstrument* s = keyAt(his ? 6 : 2);
        int n = 0;
        std::vector<std::uint16_t> minutes;
        if (s) {
            const ExtMarketDef* m = nullptr;
            for (const auto& d : ms)
                if (d.id == s->market) m = &d;
            for (int p = 0; m && p < 4; ++p)
                for (int t = m->open[p]; t < m->close[p] && minutes.size() < 1440; ++t)
                    minutes.push_back(static_cast<std::uint16_t>(t + 1));
            n = static_cast<int>(minutes.size());
        }
        const bool oldRows = code == ext::kMinutesOld || code == ext::kHisMinOld;
        if (s) PutKey(o, *s);
        else o.Zero(10);
        if (his) {
            o.U32(f.U32(2));
            float pc = s ? static_cast<float>(s->prevClose) : 0.0f;
            o.F32(pc);  // day value at +14
        }
        // Body room: 32,784 bytes.
        n = std::min(n, his ? (32784 - 20) / 26 : (32784 - 12) / 26);
        o.U16(static_cast<std::uint16_t>(n));
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            const float price = static_cast<float>(Price(*s, i));
            sum += price;
            const float avg = static_cast<float>(sum / (i + 1));
            o.U16(minutes[static_cast<std::size_t>(i)]);
            o.F32(price);
            o.F32(avg);
            o.U32(static_cast<std::uint32_t>(100 + i % 13));
            if (!oldRows) {
                o.U32(static_cast<std::uint32_t>(i));
                o.U32(0);
            }
            o.F32(static_cast<float>(1000 + i));  // the fourth value (open interest)
        }
        return o.b;
    }
    case ext::kBars: {
        const ExtSynthInstrument* s = keyAt(2);
        const int period = f.U16(12);
        const std::uint32_t first = f.U32(16);
        const int want = std::min<int>(f.U16(20), static_cast<int>((proto::kReplyBodyArea - 20) / kBarSize));
        const int total = s ? 600 : 0;
        const int n = std::max(0, std::min<int>(want, total - static_cast<int>(first)));
        if (s) PutKey(o, *s);
        else o.Zero(10);
        o.U16(static_cast<std::uint16_t>(period));
        o.U16(f.U16(14));
        o.U16(static_cast<std::uint16_t>(first));
        o.U16(0);
        o.U16(static_cast<std::uint16_t>(n));  // +18
        // Newest bar is `first` bars before today; bars ascend.
        std::vector<int> dates(static_cast<std::size_t>(n));
        int d = GetTodayDate();
        if (GetWeekday(d) == 0 || GetWeekday(d) == 6) d = GetPrevWeekday(d);
        for (std::uint32_t k = 0; k < first; ++k) d = GetPrevWeekday(d);
        for (int i = n - 1; i >= 0; --i) {
            dates[static_cast<std::size_t>(i)] = d;
            d = GetPrevWeekday(d);
        }
        for (int i = 0; i < n; ++i) {
            const int idx = total - static_cast<int>(first) - n + i;
            const float c = static_cast<float>(Price(*s, idx));
            const float op = static_cast<float>(Price(*s, idx - 1));
            BarFields b;
            b.date = static_cast<std::uint32_t>(dates[static_cast<std::size_t>(i)]);
            b.open = op;
            b.close = c;
            b.high = std::max(op, c) * 1.005f;
            b.low = std::min(op, c) * 0.995f;
            b.volume = static_cast<std::uint32_t>(5000 + idx % 100);
            b.amount = static_cast<float>(b.volume) * c;
            const auto bytes = BarBytes(b);
            o.Raw(bytes.data(), bytes.size());
        }
        return o.b;
    }
    case ext::kDownloadBars: {
        char c[9] = {};
        if (q.size() >= 11) std::memcpy(c, q.data() + 3, 8);
        const ExtSynthInstrument* s = q.size() >= 3 ? Find(q[2], c) : nullptr;
        const int kind = f.U16(12);
        const int start = static_cast<int>(f.U32(14)), end = static_cast<int>(f.U32(18));
        o.U8(s ? s->market : 0);
        char code9[9] = {};
        if (s) std::memcpy(code9, s->code, 8);
        o.Raw(code9, 9);
        o.U16(static_cast<std::uint16_t>(kind));
        std::vector<BarFields> bars;
        if (s && kind == 4 && start > 0 && end >= start) {
            int d = end;
            if (GetWeekday(d) == 0 || GetWeekday(d) == 6) d = GetPrevWeekday(d);
            for (int k = 0; d >= start && k < 1000; ++k, d = GetPrevWeekday(d)) {
                BarFields b;
                b.date = static_cast<std::uint32_t>(d);
                b.open = b.high = b.low = b.close = static_cast<float>(Price(*s, k));
                b.high *= 1.01f;
                b.low *= 0.99f;
                b.volume = 100;
                bars.insert(bars.begin(), b);
            }
        }
        o.U16(static_cast<std::uint16_t>(bars.size()));
        for (const auto& b : bars) {
            const auto bytes = BarBytes(b);
            o.Raw(bytes.data(), bytes.size());
        }
        return o.b;
    }
    case ext::kPriceTable: {
        const ExtSynthInstrument* s = keyAt(2);
        if (s) PutKey(o, *s);
        else o.Zero(10);
        const int n = s ? 10 : 0;
        o.U16(static_cast<std::uint16_t>(n));
        for (int i = 0; i < n; ++i) {
            Record p(ext::kPriceRowSize);
            p.U32(0, static_cast<std::uint32_t>(std::lround(s->prevClose * 1000) + i * 10));
            p.U32(4, static_cast<std::uint32_t>(100 * (i + 1)));
            p.U32(8, static_cast<std::uint32_t>(50 * (i + 1)));
            p.U32(12, static_cast<std::uint32_t>(50 * (i + 1)));
            o.Raw(p.b.data(), p.b.size());
        }
        return o.b;
    }
    case ext::kSeats: {
        const ExtSynthInstrument* s = keyAt(4);
        if (s) PutKey(o, *s);
        else o.Zero(10);
        o.U8(q.size() > 2 ? q[2] : 0);
        const int nb = s ? 4 : 0, na = s ? 3 : 0;
        o.U8(static_cast<std::uint8_t>(nb));
        o.U8(static_cast<std::uint8_t>(na));
        for (int i = 0; i < nb + na; ++i) {
            o.U16(static_cast<std::uint16_t>(1000 + i));
            char name[36] = {};
            std::snprintf(name, sizeof name, "SEAT%04d", 1000 + i);
            o.Raw(name, sizeof name);
        }
        return o.b;
    }
    case ext::kSeatTrack: {
        // Where the seat stands in the books (18-byte records: u8 market,
        // char[11] code, i16 level, f32 price): seats 1..9999 hold SeatTrackLevels
        // over the first instruments, then one level-0 record; others nothing.
        const int seat = f.U16(6);
        const std::vector<SeatTrackEntry> entries = SeatTrackEntries(seat);
        o.U32(static_cast<std::uint32_t>(entries.size()));
        for (const SeatTrackEntry& e : entries) {
            const ExtSynthInstrument& s = inst_[static_cast<std::size_t>(e.instrument)];
            o.U8(s.market);
            char code[11] = {};
            std::memcpy(code, s.code, std::min<std::size_t>(std::strlen(s.code), 10));
            o.Raw(code, sizeof code);
            o.U16(static_cast<std::uint16_t>(e.level));
            o.F32(e.price);
        }
        return o.b;
    }
    case ext::kRanking: {
        const int n = std::min<int>(5, static_cast<int>(inst_.size()));
        o.U8(static_cast<std::uint8_t>(n));
        for (int b = 0; b < 9; ++b)
            for (int i = 0; i < n; ++i) {
                const auto& s = inst_[static_cast<std::size_t>((b + i) % inst_.size())];
                o.U8(s.market);
                char c6[6] = {};
                std::memcpy(c6, s.code, std::min<std::size_t>(6, std::strlen(s.code)));
                o.Raw(c6, 6);
                o.U32(static_cast<std::uint32_t>(b * 100 + i));
                o.U32(static_cast<std::uint32_t>(1000 - i));
            }
        return o.b;
    }
    case ext::kF10Titles: {
        o.U8(3);
        o.U8(0);
        for (int i = 0; i < 3; ++i) {
            char title[64] = {}, file[80] = {};
            const std::string t = Gbk(i == 0 ? "公司概况" : i == 1 ? "财务数据" : "股本结构");
            std::memcpy(title, t.data(), std::min<std::size_t>(t.size(), 63));
            std::snprintf(file, sizeof file, "f10_%d.txt", i);
            o.Raw(title, sizeof title);
            o.Raw(file, sizeof file);
            o.U32(static_cast<std::uint32_t>(i * 1000));
            o.U32(1000);
        }
        return o.b;
    }
    case ext::kF10Text: {
        const std::string code6 = f.Text(4, 6);
        const std::string text = Gbk("扩展市场资料 ") + code6 + "\r\n" + f.Text(12, 78);
        o.U16(static_cast<std::uint16_t>(text.size()));
        o.Zero(10);
        o.Raw(text.data(), text.size());
        return o.b;
    }
    case ext::kFileInfo: {
        const auto file = ReferenceFile(f.Text(2, 39));
        if (!file) {
            o.U32(0);
            o.U8(0);
            return o.b;
        }
        o.U32(static_cast<std::uint32_t>(file->size()));
        o.U8(1);
        char md5[gear::kMd5TextSize];
        gear::MD5_Buffer(file->data(), file->size(), md5);
        o.Raw(md5, 32);
        return o.b;
    }
    case ext::kFilePiece: {
        const auto file = ReferenceFile(f.Text(10, 39));
        const std::uint32_t offset = f.U32(6);
        const std::size_t size = file ? file->size() : 0;
        const std::size_t n = offset < size ? std::min(ext::kFilePieceSize, size - offset) : 0;
        o.U32(static_cast<std::uint32_t>(size));
        o.U16(static_cast<std::uint16_t>(n));
        if (n > 0) o.Raw(file->data() + offset, n);
        return o.b;
    }
    case ext::kModuleQuery: {
        const int n = 3;
        o.U32(static_cast<std::uint32_t>(n));
        o.Zero(4);
        o.U16(static_cast<std::uint16_t>(n));
        for (int i = 0; i < n; ++i) {
            std::vector<std::uint8_t> rec(ext::kModuleRecordSize, 0);
            const std::string t1 = f.Text(11, 10);
            std::snprintf(reinterpret_cast<char*>(rec.data()), 32, "%s#%d", t1.c_str(), i);
            const std::uint32_t a = static_cast<std::uint32_t>(q.size() > 2 ? q[2] : 0) * 100 + static_cast<std::uint32_t>(i);
            std::memcpy(rec.data() + 32, &a, 4);
            o.Raw(rec.data(), rec.size());
        }
        return o.b;
    }
    default: return std::nullopt;
    }
}

}  // namespace hostsim
