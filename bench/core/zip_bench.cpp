// Unpacking a 20 MB package: every member read through the ZIP reader (inflate and
// CRC) and written to its file, as the data-maintenance unpacker does, against
// zlib's uncompress of the same members (deflated at the same level) and the
// same file writes.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../tests/core/zip_fixture.h"
#include "core/zip_reader.h"
#include "platform/paths.h"

#include <zlib.h>

#include "../pair.h"

namespace {

constexpr int kMembers = 20;
constexpr std::size_t kMemberSize = 1 << 20;

struct Package {
    Package() {
        char tmpl[] = "/tmp/qova-zip-XXXXXX";
        dir = mkdtemp(tmpl);
        std::vector<ziptest::Member> members;
        std::uint32_t x = 12345;
        for (int i = 0; i < kMembers; ++i) {
            std::string data(kMemberSize, '\0');
            const bool text = i % 2 == 0;
            for (std::size_t k = 0; k < data.size(); ++k) {
                x = x * 1103515245u + 12345u;
                // Half the members read like report texts, half like packed data.
                data[k] = text ? "0123456789.,|\r\n"[(x >> 16) % 15] : static_cast<char>(x >> 23);
            }
            members.push_back({"data\\part" + std::to_string(i) + ".dat", data, text ? 8 : 0});
            // The baseline's copy: a zlib stream of the same data (stored members stay raw).
            if (text) {
                uLongf n = compressBound(static_cast<uLong>(data.size()));
                std::string z(n, '\0');
                compress2(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(data.data()),
                          static_cast<uLong>(data.size()), 9);  // the level of the package's members
                z.resize(n);
                zlibMembers.push_back(std::move(z));
            } else {
                zlibMembers.push_back(data);
            }
            packed.push_back(text);
        }
        path = dir + "/package.zip";
        plat::WriteFileReplace(path, ziptest::Build(members));
        plat::CreateFolders(dir + "/out");
    }
    ~Package() { plat::DeleteTree(dir); }
    std::string dir, path;
    std::vector<std::string> zlibMembers;
    std::vector<bool> packed;
};

void BM_UnpackPackage(benchmark::State& state) {
    static Package pkg;
    std::string bytes, plain(kMemberSize, '\0');
    benchpair::Run(
        state,
        [&] {
            ZipReader z(pkg.path);
            int written = 0;
            do {
                const ZipEntryInfo info = *z.CurrentInfo();
                bytes.resize(info.uncompressedSize);
                z.OpenCurrentFile();
                std::size_t got = 0;
                for (int n; got < bytes.size() && (n = z.ReadCurrentFile(bytes.data() + got, bytes.size() - got)) > 0;)
                    got += static_cast<std::size_t>(n);
                z.CloseCurrentFile();
                plat::WriteFileReplace(pkg.dir + "/out/part" + std::to_string(written++) + ".dat", bytes);
            } while (z.GoToNextFile());
            benchmark::DoNotOptimize(written);
        },
        [&] {
            for (std::size_t k = 0; k < pkg.zlibMembers.size(); ++k) {
                const std::string& m = pkg.zlibMembers[k];
                if (pkg.packed[k]) {
                    uLongf n = static_cast<uLongf>(plain.size());
                    uncompress(reinterpret_cast<Bytef*>(plain.data()), &n, reinterpret_cast<const Bytef*>(m.data()),
                               static_cast<uLong>(m.size()));
                } else {
                    std::memcpy(plain.data(), m.data(), m.size());
                }
                plat::WriteFileReplace(pkg.dir + "/out/base" + std::to_string(k) + ".dat", plain);
            }
        });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMembers * static_cast<std::int64_t>(kMemberSize));
}
QOVA_PAIR(BM_UnpackPackage)->Unit(benchmark::kMillisecond);

}  // namespace
