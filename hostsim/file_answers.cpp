#include "hostsim/file_answers.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "hostsim/reply_writer.h"
#include "hostsim/synthetic_market.h"
#include "hostsim/wire_format.h"
#include "libs/gear/md5.h"
#include "platform/paths.h"

namespace hostsim {

namespace {

std::mutex g_folderMu;
std::string g_folder;

std::uint32_t Serial(const SynthInstrument& s) {
    std::uint32_t v = 0;
    for (int i = 0; i < 6; ++i) v = v * 10 + static_cast<std::uint32_t>(s.code[i] >= '0' && s.code[i] <= '9' ? s.code[i] - '0' : 0);
    return v;
}

bool IsShare(const SynthInstrument& s) {
    if (s.index) return false;
    const char* p = s.code;
    return std::memcmp(p, "000", 3) == 0 || std::memcmp(p, "600", 3) == 0 || std::memcmp(p, "200", 3) == 0 ||
           std::memcmp(p, "900", 3) == 0;
}

// The file named by a request, or nothing when the name would leave the folder.
bool ReadServed(const std::string& remote, std::string& bytes) {
    const std::string folder = FileFolder();
    std::string path;
    if (folder.empty() || remote.empty() || !plat::JoinContained(folder, remote, path)) return false;
    return plat::FileExists(path) && plat::ReadWholeFile(path, bytes);
}

template <class Fn>
void ForEachKey(const SyntheticMarket& mk, const std::vector<std::uint8_t>& rq, Fn fn) {
    const int n = rq.size() >= 4 ? LE16(rq.data() + 2) : 0;
    for (int i = 0; i < n && 4 + 7 * static_cast<std::size_t>(i + 1) <= rq.size(); ++i) {
        const std::uint8_t* k = rq.data() + 4 + 7 * i;
        if (const SynthInstrument* s = mk.Find(k[0], reinterpret_cast<const char*>(k + 1))) fn(*s);
    }
}

}  // namespace

void SetFileFolder(std::string folder) {
    std::lock_guard lock(g_folderMu);
    g_folder = std::move(folder);
}

std::string FileFolder() {
    std::lock_guard lock(g_folderMu);
    return g_folder;
}

std::int16_t BaseChangeFlag(const SynthInstrument& s) {
    return s.index ? 0 : static_cast<std::int16_t>(1 + Serial(s) % 3);
}

std::int16_t GbbqChangeFlag(const SynthInstrument& s) {
    return IsShare(s) ? static_cast<std::int16_t>(2 + Serial(s) % 4) : 0;
}

int GbbqEventCount(const SynthInstrument& s) { return IsShare(s) ? 1 + static_cast<int>(Serial(s) % 3) : 0; }

std::vector<std::uint8_t> GbbqEventsOf(const SynthInstrument& s) {
    std::vector<std::uint8_t> out;
    const int n = GbbqEventCount(s);
    for (int i = 0; i < n; ++i) {
        std::uint8_t r[29] = {};
        r[0] = s.market;
        std::memcpy(r + 1, s.code, 6);
        const std::uint32_t date = 20180600 + 10000 * static_cast<std::uint32_t>(i) + 1 + Serial(s) % 27;
        std::memcpy(r + 8, &date, 4);
        const bool dividend = i % 2 == 0;
        r[12] = dividend ? 1 : 2;
        const float v[4] = {dividend ? 0.5f + static_cast<float>(Serial(s) % 20) / 10.0f : 1000.0f,
                            dividend ? 0.0f : 2000.0f, dividend ? static_cast<float>(i) : 1100.0f,
                            dividend ? 0.0f : 2100.0f};
        std::memcpy(r + 13, v, 16);
        out.insert(out.end(), r, r + 29);
    }
    return out;
}

void BaseFiguresOf(const SynthInstrument& s, std::uint8_t out4[4], std::uint8_t out132[132]) {
    const float floatShares = 1000.0f + static_cast<float>(Serial(s) % 9000);
    std::memcpy(out4, &floatShares, 4);
    std::memset(out132, 0, 132);
    const std::int16_t region = static_cast<std::int16_t>(1 + Serial(s) % 30);
    const std::int16_t industry = static_cast<std::int16_t>(1 + Serial(s) % 60);
    const std::uint32_t updated = 20240331, listed = 19990101 + (Serial(s) % 20) * 10000;
    std::memcpy(out132 + 0, &region, 2);     // +80
    std::memcpy(out132 + 2, &industry, 2);   // +82
    std::memcpy(out132 + 4, &updated, 4);    // +84
    std::memcpy(out132 + 8, &listed, 4);     // +88
    for (int k = 0; k < 29; ++k) {           // +92 .. +204
        const float f = static_cast<float>(k + 1) * 10.0f + static_cast<float>(Serial(s) % 100) / 4.0f;
        std::memcpy(out132 + 12 + 4 * k, &f, 4);
    }
    const float months = 12.0f;
    std::memcpy(out132 + 128, &months, 4);  // +208
}

std::optional<std::vector<std::uint8_t>> AnswerFiles(const SyntheticMarket& mk, HostSession&,
                                                     const std::vector<std::uint8_t>& rq) {
    if (rq.size() < 2) return std::nullopt;
    const std::uint16_t code = LE16(rq.data());
    Out o;
    switch (code) {
    case 709: {
        std::string bytes;
        if (!ReadServed(BodyFields{rq}.Text(2, 40), bytes)) {
            o.Zero(37);  // no such file
            break;
        }
        o.U32(static_cast<std::uint32_t>(bytes.size()));
        o.U8(1);
        const std::string md5 = gear::MD5_Buffer(bytes.data(), bytes.size());
        o.Raw(md5.data(), std::min<std::size_t>(32, md5.size()));
        o.Zero(32 - std::min<std::size_t>(32, md5.size()));
        break;
    }
    case 1721: {
        std::string bytes;
        const std::uint32_t offset = BodyFields{rq}.U32(2);
        const std::uint32_t want = std::min(BodyFields{rq}.U32(6), kFilePieceSize);
        if (!ReadServed(BodyFields{rq}.Text(10, 100), bytes) || offset >= bytes.size()) {
            o.U32(0);  // past the end: the empty last piece
            break;
        }
        const std::uint32_t n = std::min<std::uint32_t>(want, static_cast<std::uint32_t>(bytes.size()) - offset);
        o.U32(n);
        o.Raw(bytes.data() + offset, n);
        break;
    }
    case 16: {
        std::vector<const SynthInstrument*> hits;
        ForEachKey(mk, rq, [&](const SynthInstrument& s) { hits.push_back(&s); });
        o.U16(static_cast<std::uint16_t>(hits.size()));
        for (const SynthInstrument* s : hits) {
            std::uint8_t b[4], figures[132];
            BaseFiguresOf(*s, b, figures);
            o.U8(s->market);
            o.Raw(s->code, 6);
            o.Raw(b, 4);
            o.Raw(figures, 132);
        }
        break;
    }
    case 15: {
        std::vector<const SynthInstrument*> hits;
        ForEachKey(mk, rq, [&](const SynthInstrument& s) { hits.push_back(&s); });
        o.U16(static_cast<std::uint16_t>(hits.size()));
        for (const SynthInstrument* s : hits) {
            const std::vector<std::uint8_t> events = GbbqEventsOf(*s);
            o.U8(s->market);
            o.Raw(s->code, 6);
            o.U16(static_cast<std::uint16_t>(events.size() / 29));
            o.Raw(events.data(), events.size());
        }
        break;
    }
    default: return std::nullopt;
    }
    return o.b;
}

}  // namespace hostsim
