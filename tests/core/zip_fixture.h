#pragma once
// ZIP archives laid out byte by byte for the tests, independent of the reader, and
// archives made by Python's zipfile.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process.h"

namespace ziptest {

struct Member {
    std::string name;
    std::string data;
    int method = 0;              // 0 stored, 8 deflated
    bool descriptor = false;     // flag bit 3: zero sizes in the local header, a data descriptor after
    std::uint32_t crcXor = 0;    // spoils the stated CRC
    std::int64_t sizeDelta = 0;  // added to the stated compressed and uncompressed sizes
    bool utf8Name = false;       // flag bit 11: the name is UTF-8 (else the writer's code page)
};

inline void Put16(std::string& s, std::uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

inline std::string RawDeflate(const std::string& in) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, uLong(in.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// 2021-06-15 10:20:30 as DOS date and time.
inline constexpr std::uint16_t kDosDate = ((2021 - 1980) << 9) | (6 << 5) | 15;
inline constexpr std::uint16_t kDosTime = (10 << 11) | (20 << 5) | 15;

inline std::string Build(const std::vector<Member>& members, const std::string& comment = "",
                         const std::string& prefix = "") {
    std::string body, central;
    for (const Member& m : members) {
        std::string packed = m.method == 8 ? RawDeflate(m.data) : m.data;
        std::uint32_t crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), uInt(m.data.size())));
        crc ^= m.crcXor;
        auto csize = std::uint32_t(std::int64_t(packed.size()) + m.sizeDelta);
        auto usize = std::uint32_t(std::int64_t(m.data.size()) + m.sizeDelta);
        std::uint16_t flags = static_cast<std::uint16_t>((m.descriptor ? 8 : 0) | (m.utf8Name ? 0x800 : 0));
        std::uint32_t offset = std::uint32_t(body.size());
        Put32(body, 0x04034B50);
        Put16(body, 20);
        Put16(body, flags);
        Put16(body, std::uint32_t(m.method));
        Put16(body, kDosTime);
        Put16(body, kDosDate);
        Put32(body, m.descriptor ? 0 : crc);
        Put32(body, m.descriptor ? 0 : csize);
        Put32(body, m.descriptor ? 0 : usize);
        Put16(body, std::uint32_t(m.name.size()));
        Put16(body, 0);
        body += m.name;
        body += packed;
        if (m.descriptor) {
            Put32(body, 0x08074B50);
            Put32(body, crc);
            Put32(body, csize);
            Put32(body, usize);
        }
        Put32(central, 0x02014B50);
        Put16(central, 20);
        Put16(central, 20);
        Put16(central, flags);
        Put16(central, std::uint32_t(m.method));
        Put16(central, kDosTime);
        Put16(central, kDosDate);
        Put32(central, crc);
        Put32(central, csize);
        Put32(central, usize);
        Put16(central, std::uint32_t(m.name.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, 0);
        Put32(central, offset);
        central += m.name;
    }
    std::string out = prefix + body + central;
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, std::uint32_t(members.size()));
    Put16(out, std::uint32_t(members.size()));
    Put32(out, std::uint32_t(central.size()));
    Put32(out, std::uint32_t(body.size()));
    Put16(out, std::uint32_t(comment.size()));
    return out + comment;
}

// Runs python3 with a script and arguments; false when python3 cannot be started or fails.
inline bool RunPython(const std::string& script, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"python3", "-c", script};
    argv.insert(argv.end(), args.begin(), args.end());
    plat::Process p;
    if (!plat::StartProgram(argv, "", &p)) return false;
    int rc = -1;
    return p.Wait(60000, &rc) && rc == 0;
}

// zipfile archive at `zipPath` of (name, data, deflated) members given as files.
inline bool PythonZip(const std::filesystem::path& zipPath, const std::filesystem::path& srcFolder,
                      const std::vector<std::pair<std::string, bool>>& names) {
    std::string script =
        "import sys, zipfile, os\n"
        "out, src = sys.argv[1], sys.argv[2]\n"
        "with zipfile.ZipFile(out, 'w') as z:\n"
        "    for member in sys.argv[3:]:\n"
        "        name, how = member.rsplit(':', 1)\n"
        "        c = zipfile.ZIP_DEFLATED if how == 'd' else zipfile.ZIP_STORED\n"
        "        z.write(os.path.join(src, name), name, compress_type=c)\n";
    std::vector<std::string> args = {zipPath.string(), srcFolder.string()};
    for (const auto& [n, d] : names) args.push_back(n + (d ? ":d" : ":s"));
    return RunPython(script, args);
}

inline bool HavePython() { return RunPython("pass", {}); }

}  // namespace ziptest
