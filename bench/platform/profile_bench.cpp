#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/profile.h"

#include <cstdio>
#include <unordered_map>

#include "../pair.h"

namespace {

// A user.ini of 250 keys in ten sections, values a mix of numbers and Chinese text,
// dated in the past so that reads see a settled file.
struct UserIni {
    std::string folder;
    std::string path;
    std::vector<std::pair<std::string, std::string>> keys;  // section, key

    UserIni() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qova-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        folder = tmpl;
        path = folder + "/user.ini";
        std::string text;
        for (int s = 0; s < 10; ++s) {
            std::string section = "Section" + std::to_string(s);
            text += "[" + section + "]\r\n";
            for (int k = 0; k < 25; ++k) {
                std::string key = "Key" + std::to_string(k);
                keys.emplace_back(section, key);
                text += key + "=" + (k % 2 ? std::to_string(s * 100 + k) : "\xC9\xCF\xD6\xA4\xD6\xB8\xCA\xFD") + "\r\n";
            }
        }
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
        ::close(fd);
        struct timespec old[2] = {{1700000000, 0}, {1700000000, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), old, 0);
    }
    ~UserIni() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

UserIni& Ini() {
    static UserIni ini;
    return ini;
}

// The baseline of the reads: the same values in a hash map by section and key.
struct ValueMap {
    explicit ValueMap(const UserIni& ini) {
        for (const auto& [sec, key] : ini.keys) map.emplace(sec + "\n" + key, plat::GetProfileString(ini.path, sec, key, ""));
    }
    std::size_t LookUpAll(const UserIni& ini) const {
        std::size_t n = 0;
        for (const auto& [sec, key] : ini.keys) n += map.find(sec + "\n" + key)->second.size();
        return n;
    }
    std::unordered_map<std::string, std::string> map;
};

std::string ReadBytes(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) std::abort();
    std::string b(1 << 16, '\0');
    b.resize(std::fread(b.data(), 1, b.size(), f));
    std::fclose(f);
    return b;
}

void BM_ProfileReadKeyByKey(benchmark::State& state) {
    UserIni& ini = Ini();
    plat::ClearProfileCache();
    const ValueMap vm(ini);
    benchpair::Run(
        state,
        [&] {
            for (const auto& [s, k] : ini.keys) benchmark::DoNotOptimize(plat::GetProfileString(ini.path, s, k, ""));
        },
        [&] { benchmark::DoNotOptimize(vm.LookUpAll(ini)); });
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ini.keys.size()));
}
QOVA_PAIR(BM_ProfileReadKeyByKey);

void BM_ProfileReadIntKeyByKey(benchmark::State& state) {
    UserIni& ini = Ini();
    const ValueMap vm(ini);
    benchpair::Run(
        state,
        [&] {
            for (const auto& [s, k] : ini.keys) benchmark::DoNotOptimize(plat::GetProfileInt(ini.path, s, k, 0));
        },
        [&] { benchmark::DoNotOptimize(vm.LookUpAll(ini)); });
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ini.keys.size()));
}
QOVA_PAIR(BM_ProfileReadIntKeyByKey);

// The first read after start-up: load and parse, then the 250 look-ups; the
// baseline reads the file's bytes with fread and looks the keys up in a map.
void BM_ProfileReadKeyByKeyCold(benchmark::State& state) {
    UserIni& ini = Ini();
    const ValueMap vm(ini);
    benchpair::Run(
        state,
        [&] {
            plat::ClearProfileCache();
            for (const auto& [s, k] : ini.keys) benchmark::DoNotOptimize(plat::GetProfileString(ini.path, s, k, ""));
        },
        [&] {
            benchmark::DoNotOptimize(ReadBytes(ini.path));
            benchmark::DoNotOptimize(vm.LookUpAll(ini));
        });
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ini.keys.size()));
}
QOVA_PAIR(BM_ProfileReadKeyByKeyCold);

// One key written: the file replaced as a whole, against writing the same bytes
// to a temporary file with fwrite and renaming it over the old one.
void BM_ProfileWriteOneKey(benchmark::State& state) {
    UserIni& ini = Ini();
    std::string copy = ini.folder + "/write.ini";
    std::filesystem::copy_file(ini.path, copy, std::filesystem::copy_options::overwrite_existing);
    const std::string bytes = ReadBytes(ini.path), plain = ini.folder + "/plain.ini", tmp = plain + ".tmp";
    int n = 0;
    benchpair::Run(
        state, [&] { plat::WriteProfileString(copy, "Section5", "Key7", std::to_string(++n)); },
        [&] {
            std::FILE* f = std::fopen(tmp.c_str(), "wb");
            if (!f) std::abort();
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
            std::rename(tmp.c_str(), plain.c_str());
        });
}
QOVA_PAIR(BM_ProfileWriteOneKey);

}  // namespace
