// Loading and saving a full "user.ini", each against a baseline measured in the
// same run: reading the file and splitting it into a hash map by hand, and
// replacing the file with the same bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "app/config/user_options_file.h"
#include "comm/comm_settings_dlg.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "platform/paths.h"
#include "platform/profile.h"

#include "../pair.h"

namespace {

// A user folder holding a user.ini with every key the loader reads, in its
// sections, as a user of some years has it (with notes and keys of other pages).
struct Folder {
    std::string path;
    std::string bytes;
    Folder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qova-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        path = tmpl + "/";
        std::unordered_map<std::string, std::string> sections;
        for (const UserOptionKey& k : UserOptionKeys()) {
            if (k.file != "user.ini") continue;
            sections[k.section] += k.key + "=" + (k.text ? k.defText + "X" : std::to_string(k.def)) + "\r\n";
        }
        std::string& other = sections["Other"];
        char key[48];
        for (int kind = 0; kind < 12; ++kind)
            for (int f = 0; f < 11; ++f) {
                std::snprintf(key, sizeof key, kind ? "FavUseZb%02d_%02d" : "FavUseZb%02d", f, kind);
                other += std::string(key) + "=KDJ\r\n";
            }
        other += "Embed_SaveZhNum=60\r\n";
        for (int i = 0; i < 60; ++i) {
            std::snprintf(key, sizeof key, "Embed_SaveZH%02d", i + 1);
            other += std::string(key) + "=A" + std::to_string(i) + "\r\n";
        }
        sections["Export"] = "ExportPath=D:\\export\r\nFileNameRule=YYXXXXXX.TXT\r\n";
        sections["XGDomain"] = "DomainNum=3\r\nFlag01=1\r\nName01=\xC9\xCF\xD6\xA4\r\n";
        bytes = "; notes of the user\r\n";
        for (const auto& [name, body] : sections) bytes += "[" + name + "]\r\n" + body;
        if (!plat::WriteFileReplace(path + "user.ini", bytes)) std::abort();
        g_HomePath = path;
        g_AppPath = path;
        g_TodayDate = 20240315;
        GetDataHooks().log = [](const std::string&) {};
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

Folder& TheFolder() {
    static Folder f;
    return f;
}

// The baseline of a load: the file's bytes split into a hash map by hand.
std::size_t HandParse(const std::string& file) {
    std::string bytes;
    if (!plat::ReadWholeFile(file, bytes)) std::abort();
    std::unordered_map<std::string, std::string> values;
    std::string section;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
        } else if (const std::size_t eq = line.find('='); eq != std::string::npos) {
            values[section + "\n" + line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return values.size();
}

// A load as at a start: nothing of the file is cached yet.
void BM_LoadFullUserIni(benchmark::State& state) {
    Folder& f = TheFolder();
    const std::string file = f.path + "user.ini";
    // As at a start: the file was written long before.
    plat::SetFileMTimeMs(file, 1700000000000);
    benchpair::Run(
        state,
        [&] {
            plat::ClearProfileCache();
            LoadUserOptions();
        },
        [&] { benchmark::DoNotOptimize(HandParse(file)); });
    state.counters["bytes"] = static_cast<double>(f.bytes.size());
}
QOVA_PAIR(BM_LoadFullUserIni)->Unit(benchmark::kMillisecond);

void BM_SaveFullUserIni(benchmark::State& state) {
    Folder& f = TheFolder();
    plat::ClearProfileCache();
    LoadUserOptions();
    const std::string copy = f.path + "copy.ini";
    const std::uint64_t replaced = plat::ProfileReplaceCount();
    benchpair::Run(
        state,
        [&] {
            // Change the options, so that every save rewrites its files.
            g_AutoPageTime = g_AutoPageTime == 8 ? 9 : 8;
            g_FindFastestHost = !g_FindFastestHost;
            SaveUserOptions();
        },
        [&] {
            // Two files replaced with their bytes: the user.ini and the small syscomm.ini.
            if (!plat::WriteFileReplace(copy, f.bytes) || !plat::WriteFileReplace(copy + "2", "[Other]\r\nNLB=1\r\n"))
                std::abort();
        });
    state.counters["replacements"] =
        static_cast<double>(plat::ProfileReplaceCount() - replaced) / static_cast<double>(state.iterations());
}
QOVA_PAIR(BM_SaveFullUserIni)->Unit(benchmark::kMillisecond);

}  // namespace
