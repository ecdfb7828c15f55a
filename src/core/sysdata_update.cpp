#include "core/sysdata_update.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/base_data.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "libs/dbf/dbf.h"
#include "libs/gear/md5.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

HostListMergeFn g_hostListMerge;

// Largest file a package may leave for the program folder.
constexpr std::int64_t kMaxMovedFile = 16 << 20;

void CopyCut(char* out, const std::string& text, std::size_t limit = 39) {
    std::size_t n = std::min(text.size(), limit);
    // Never cut a UTF-8 sequence in two.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

bool EndsWithNoCase(const std::string& s, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return s.size() >= n && ::strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}

std::string Home(const char* winRel) { return plat::JoinPath(g_HomePath, winRel); }
std::string App(const char* winRel) { return plat::JoinPath(g_AppPath, winRel); }

// Programs and run-time modules never leave a package: nothing downloaded is run.
bool IsProgramFile(const std::string& name) {
    return EndsWithNoCase(name, ".exe") || EndsWithNoCase(name, ".dll") || EndsWithNoCase(name, ".com") ||
           EndsWithNoCase(name, ".bat") || EndsWithNoCase(name, ".cmd") || EndsWithNoCase(name, ".scr") ||
           EndsWithNoCase(name, ".so");
}

// The picture files must be what their names say.
bool ContentFits(const std::string& name, const std::string& path) {
    std::string head;
    if (EndsWithNoCase(name, ".bmp") || EndsWithNoCase(name, ".jpg")) {
        std::FILE* f = plat::OpenFile(path, "rb");
        if (!f) return false;
        char b[2] = {};
        const std::size_t got = std::fread(b, 1, 2, f);
        std::fclose(f);
        if (got != 2) return false;
        if (EndsWithNoCase(name, ".bmp")) return b[0] == 'B' && b[1] == 'M';
        return static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8;
    }
    return true;
}

// Copies, then deletes the source; files that are not there are not an error.
void MoveChecked(const std::string& name, const std::string& from, const std::string& to, SysDataFinish* out) {
    const std::string src = plat::ResolveExisting(from);
    if (src.empty() || !plat::FileExists(src)) return;
    auto skip = [&](const char* why) {
        if (out) out->skipped.push_back(name + ": " + why);
    };
    if (IsProgramFile(name)) return skip("program files are not installed");
    plat::FileInfo info;
    if (!plat::StatPath(src, info) || !info.isRegular) return skip("not a plain file");
    if (info.size > kMaxMovedFile) return skip("too large");
    if (!ContentFits(name, src)) return skip("content does not match its name");
    const std::string folder = plat::FolderOf(to);
    if (!folder.empty() && !plat::CreateFolders(folder)) return skip("folder cannot be created");
    if (!plat::CopyFile(src, to, false)) return skip("cannot be written");
    plat::DeleteFile(src);
    if (out) out->moved.push_back(name);
}

// Unpacks a package; 1 when every member was written.
int Unpack(const std::string& package, const std::string& dest, SysDataFinish* out, int* pages = nullptr,
           int* hosts = nullptr) {
    UnzipReport report;
    int p = 0, h = 0;
    plat::CreateFolders(dest);
    const int ok = CallUnzipPackage(package, dest, &p, &h, &report);
    // Members that would leave the folder or could not be written are reported, never silently lost.
    const std::string pkg = plat::NameOf(package);
    for (const std::string& m : report.refused) DataLog("系统数据包 " + pkg + ": 拒绝解压越出目录的文件 " + m);
    for (const std::string& m : report.failed) DataLog("系统数据包 " + pkg + ": 解压失败 " + m);
    if (pages) *pages = p;
    if (hosts) *hosts = h;
    if (out) {
        out->unzip.written += report.written;
        out->unzip.refused.insert(out->unzip.refused.end(), report.refused.begin(), report.refused.end());
        out->unzip.failed.insert(out->unzip.failed.end(), report.failed.begin(), report.failed.end());
        if (!report.error.empty()) out->unzip.error = report.error;
        out->unpacked = ok == 1;
    }
    return ok;
}

const char* const kProgramFolderFiles[] = {
    "welcome.bmp", "logo.jpg", "oem.bmp", "oem.cfg", "qscomte.dat", "dsmarket.dat", "dsys.dat",
    "declare.txt", "load.bmp", "embwt.cfg", "embui.dai", "updstagex.exe", "vynupex.exe", "VynOem.xml",
    "VynOem.xmb", "eTrade.xml", "eTrade.xmb", "VynQSRun.dat", "cmddiy.dai",
};
const char* const kPluginFiles[] = {
    "jyfx.txt", "lcxy.txt", "jjfx.txt", "lcfx.txt", "zzfx.txt", "ksfx.txt", "dtlppysm.txt", "bjnhgsm.txt",
};

std::int16_t Flag(const InstrumentRecord& r, int offset) {
    std::int16_t v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&r) + offset, 2);
    return v;
}

std::string CodeOf(const InstrumentRecord& r) { return std::string(r.code, ::strnlen(r.code, 6)); }

}  // namespace

SysDataNames ReadSysDataNames(const std::string& cfg) {
    // 38-byte buffers: at most 37 GBK bytes, never half a character.
    constexpr std::size_t kNameBuffer = 38;
    SysDataNames n;
    n.otherFileName = plat::GetProfileString(cfg, "Other", "OtherFileName", "", kNameBuffer);
    if (n.otherFileName.empty()) n.otherFileName = "customcfg_vyn.zip";
    n.cacheFileName = plat::GetProfileString(cfg, "Other", "CacheFileName", "", kNameBuffer);
    n.cacheFileName2 = plat::GetProfileString(cfg, "Other", "CacheFileName2", "", kNameBuffer);
    return n;
}

void InitSysDataTable(SysDataEntry table[kSysDataEntryCount], const SysDataNames& names) {
    struct Row {
        const char* title;
        std::string remote, local;
    };
    const Row rows[kSysDataEntryCount] = {
        {"券商信息文件", names.otherFileName, names.otherFileName},
        {"概念板块股", "block_gn.dat", "hq_cache\\block_gn.dat"},
        {"风格板块股", "block_fg.dat", "hq_cache\\block_fg.dat"},
        {"指数板块股", "block_zs.dat", "hq_cache\\block_zs.dat"},
        {"行业板块", "vynhy.cfg", "hq_cache\\vynhy.cfg"},
        {"指数数据", "vynzsbase.cfg", "hq_cache\\vynzsbase.cfg"},
        {"终端配置文件", "zd.zip", "hq_cache\\zd.zip"},
        {"信息文件", "zhb.zip", "hq_cache\\zhb.zip"},
        {"机构数据文件", "jg.zip", "hq_cache\\jg.zip"},
        {"穹岱汐趋势导航信息", "xml/olvu_std.xml", "olvu_std.xml"},
        {"券商趋势导航信息", "xml/olvu_qs.xml", "olvu_qs.xml"},
        {"财务信息数据", "cw/cwview.zip", "cw_cache/cwview.zip"},
        {"缓冲信息文件", "xml/" + names.cacheFileName, "hq_cache\\" + names.cacheFileName},
        {"缓冲信息文件", "signals/" + names.cacheFileName2, "signals\\" + names.cacheFileName2},
    };
    std::memset(table, 0, sizeof(SysDataEntry) * kSysDataEntryCount);
    for (int i = 0; i < kSysDataEntryCount; ++i) {
        CopyCut(table[i].title, rows[i].title);
        CopyCut(table[i].remote, rows[i].remote);
        CopyCut(table[i].local, rows[i].local);
    }
}

std::string SysDataLocalPath(const SysDataEntry& e) {
    std::string path;
    if (e.local[0] == '\0' || !plat::JoinContained(g_HomePath, e.local, path)) return "";
    return path;
}

int CheckSysDataFile(int index, const SysDataEntry& e, std::int64_t remoteSize, const char* md5) {
    if (index < 0 || index >= kSysDataEntryCount) return -1;
    const std::string path = SysDataLocalPath(e);
    if (path.empty()) return 1;  // a configured name that leaves the home folder: nothing to fetch
    const std::string onDisk = plat::ResolveExisting(path);
    if (remoteSize <= 0) {
        if (index >= 9 && index <= 11 && !onDisk.empty()) plat::DeleteFile(onDisk);
        return 1;
    }
    if (onDisk.empty() || !plat::FileExists(onDisk)) return 0;
    if (plat::FileSize(onDisk) != remoteSize) return 0;
    if (!md5 || md5[0] == '\0') return 1;
    gear::Md5Digest d;
    if (!gear::MD5_File(onDisk, d)) return 0;
    return ::strcasecmp(gear::Md5Hex(d).c_str(), md5) == 0 ? 1 : 0;
}

void SetHostListMergeHook(HostListMergeFn fn) { g_hostListMerge = std::move(fn); }

int FinishSysDataEntry(int index, const SysDataEntry table[kSysDataEntryCount], const SysDataNames& names,
                       SysDataFinish* out) {
    if (index < 0 || index >= kSysDataEntryCount) return 0;
    const std::string home = plat::WithTrailingSlash(g_HomePath);
    const std::string hq = Home("hq_cache\\");
    switch (index) {
    case 0: {
        if (!EndsWithNoCase(names.otherFileName, ".zip")) return 1;
        const std::string pkg = SysDataLocalPath(table[0]);
        int pages = 0, hosts = 0;
        if (pkg.empty() || !Unpack(pkg, home, out, &pages, &hosts)) return 0;
        if (hosts) {
            const std::string list = Home("newhost.lst");
            // Without a merger (the default) the lists stay as they are.
            const bool merged = g_hostListMerge && g_hostListMerge(list, App("connect.cfg"));
            if (out) out->hostListMerged = merged;
        }
        if (pages) Unpack(Home("pages.zip"), App("pages\\"), out);
        for (const char* f : kProgramFolderFiles) MoveChecked(f, Home(f), App(f), out);
        for (const char* f : kPluginFiles) MoveChecked(f, Home(f), App("VynCPlugins\\") + f, out);
        return 1;
    }
    case 6:
        if (!Unpack(Home("hq_cache\\zd.zip"), hq, out)) return 0;
        MoveChecked("logo_zd.bmp", Home("hq_cache\\logo_zd.bmp"), App("logo_zd.bmp"), out);
        return 1;
    case 7:
        if (!Unpack(Home("hq_cache\\zhb.zip"), hq, out)) return 0;
        MoveChecked("olvu_std.cfg", Home("hq_cache\\olvu_std.cfg"), Home("olvu_std.cfg"), out);
        MoveChecked("VYNRun.dat", Home("hq_cache\\VYNRun.dat"), App("VYNRun.dat"), out);
        MoveChecked("VYNRun.xml", Home("hq_cache\\VYNRun.xml"), App("VYNRun.xml"), out);
        return 1;
    case 8: return Unpack(Home("hq_cache\\jg.zip"), hq, out);
    case 11: return Unpack(Home("cw_cache\\cwview.zip"), Home("cw_cache\\"), out);
    case 12:
    case 13: {
        const std::string& name = index == 12 ? names.cacheFileName : names.cacheFileName2;
        if (!EndsWithNoCase(name, ".zip")) return 1;
        // The package that was downloaded (entry 13 keeps it under "signals\").
        const std::string pkg = SysDataLocalPath(table[index]);
        return pkg.empty() ? 0 : Unpack(pkg, hq, out);
    }
    default: return 1;
    }
}

int UpdateBaseTable(int szCount, int shCount, InstrumentRecord* sz, InstrumentRecord* sh) {
    DBFINFO t;
    if (OpenBaseTable(&t, kDbfReadWrite) != 0) return 0;
    auto find = [&](const std::string& code) -> InstrumentRecord* {
        for (int m = 0; m < 2; ++m) {
            InstrumentRecord* a = m == 0 ? sz : sh;
            const int n = m == 0 ? szCount : shCount;
            for (int i = 0; a && i < n; ++i)
                if (Flag(a[i], 228) > 0 && CodeOf(a[i]) == code) return &a[i];
        }
        return nullptr;
    };
    if (ReadDbf(&t, 1) == 0) {
        do {
            std::string code;
            GetFieldStr(&t, "GPDM", code);
            while (!code.empty() && code.front() == ' ') code.erase(code.begin());
            const std::int32_t row = t.current;
            if (InstrumentRecord* r = code.empty() ? nullptr : find(code)) {
                WriteBaseRecord(&t, r, 1, row);
                ReadDbf(&t, row);
            }
        } while (Skip(1, &t) != -1);
    }
    for (int m = 0; m < 2; ++m) {
        InstrumentRecord* a = m == 0 ? sz : sh;
        const int n = m == 0 ? szCount : shCount;
        for (int i = 0; a && i < n; ++i)
            if (Flag(a[i], 228) > 0) WriteBaseRecord(&t, &a[i], 0, -1);
    }
    CloseBase(&t);
    return 1;
}

int WriteChangeMap(int which, int szCount, int shCount, const InstrumentRecord* sz, const InstrumentRecord* sh) {
    const int offset = which == 0 ? 230 : 228;
    std::string text;
    for (int m = 0; m < 2; ++m) {
        const InstrumentRecord* a = m == 0 ? sz : sh;
        const int n = m == 0 ? szCount : shCount;
        for (int i = 0; a && i < n; ++i) {
            const int f = Flag(a[i], offset);
            if (f == 0) continue;
            char line[32];
            std::snprintf(line, sizeof line, "%-6s%-6d\r\n", CodeOf(a[i]).c_str(), std::abs(f));
            text += line;
        }
    }
    const std::string path = Home(which == 0 ? "hq_cache\\gbbq.map" : "hq_cache\\base.map");
    plat::CreateFolders(plat::FolderOf(path));
    return plat::WriteFileReplace(path, text) ? 1 : 0;
}
