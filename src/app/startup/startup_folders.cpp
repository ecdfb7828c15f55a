#include "app/startup/startup_folders.h"

#include "controls/frame_hooks.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "libs/gear/machine.h"
#include "platform/paths.h"
#include "platform/profile.h"

std::string g_F10Path;

const char* const kUserDataFolders[19] = {"blocknew", "invest",    "tmp",      "cache",   "signals",
                                          "hq_cache", "zst_cache", "ds_cache", "info_cache", "cw_cache",
                                          "iw_cache", "sd_cache",  "xml_cache", "ext_cache", "export",
                                          "pad",      "lc",        "gs_bak",   "diy"};
const char* const kDataRootFolders[12] = {"szf10",      "shf10",  "sz",        "sh",        "sz/lday", "sz/eday",
                                          "sz/fzline", "sh/lday", "sh/eday", "sh/fzline", "ds",      "ds/lday"};

namespace {

// The parent of a folder given with a trailing '/', with a trailing '/'.
std::string ParentFolder(const std::string& folder) {
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    const std::string parent = plat::FolderOf(f);
    return parent.empty() ? folder : parent;
}

}  // namespace

UserFolderSwitches SetupUserFolders(const std::string& chosenHome) {
    UserFolderSwitches read;
    const int whichScreen = GetChromeSettings().whichScreen;
    // The second screen's copy lives in "dp2/" and shares the first copy's data.
    g_F10Path = whichScreen > 1 ? ParentFolder(g_AppPath) + "vipdoc/" : g_AppPath + "vipdoc/";

    if (!chosenHome.empty()) {
        g_HomePath = plat::WithTrailingSlash(chosenHome);
    } else {
        const std::string existing = plat::ResolveExisting(g_AppPath + "T0002");
        g_HomePath = plat::WithTrailingSlash(existing.empty() ? g_AppPath + "T0002" : existing);
    }
    plat::CreateFolders(g_HomePath);

    const std::string yyb = g_AppPath + "winyyb.cfg";
    read.shareMode = plat::GetProfileInt(yyb, "YYB", "ShareMode", 0);
    read.initAutoConnectHQ = plat::GetProfileInt(yyb, "YYB", "InitAutoConnectHQ", 0);

    if (read.shareMode <= 0 || whichScreen != 0) return read;
    std::string habit = plat::GetProfileString(yyb, "YYB", "HabitPath", g_AppPath);
    if (habit.empty()) return read;
    habit = plat::WithTrailingSlash(habit);
    std::string home;
    if (read.shareMode == 2) {
        home = habit;  // one folder for every user
    } else {
        const std::string card = gear::GetNetCardStr();
        home = habit + "T" + card + "/";  // one folder a machine
    }
    plat::CreateFolders(home);
    const std::string oldHome = g_AppPath + "T0002/";
    g_HomePath = plat::WithTrailingSlash(home);
    g_F10Path = g_HomePath + "vipdoc/";
    if (plat::GetProfileInt(yyb, "YYB", "RunOnce", 0) == 0) {
        for (const plat::FoundEntry& e : plat::FindFiles(oldHome + "*", plat::ListKind::Files))
            plat::CopyFile(oldHome + e.name, g_HomePath + e.name, false);
        plat::WriteProfileString(yyb, "YYB", "RunOnce", "1");
    }
    return read;
}

void CreateDataFolders() {
    for (const char* f : kUserDataFolders) plat::CreateFolder(g_HomePath + f);
    if (GetChromeSettings().whichScreen < 2) {
        plat::CreateFolders(g_F10Path);
        for (const char* f : kDataRootFolders) plat::CreateFolder(g_F10Path + f);
    }
    plat::DeleteTree(g_AppPath + "webs/web_cache");
    plat::DeleteMatching(g_HomePath + "wt_cache/*zzc.html");
}

void MigrateUserFiles() {
    const std::pair<const char*, const char*> staged[] = {{"updstage1.exe", "updstagex.exe"},
                                                          {"vynup1.exe", "vynupex.exe"}};
    for (const auto& [from, to] : staged) {
        const std::string src = g_AppPath + from;
        if (!plat::FileExists(src)) continue;
        if (plat::CopyFile(src, g_AppPath + to, false)) plat::DeleteFile(src);
    }
    static const char* const kUserFiles[] = {"user.ini",     "user_def.ini", "syscomm.ini", "usercomm.ini", "userareas.ini",
                                             "Scheme.dat",   "PriCS.dat",    "tmp\\q.dll",  "gridtab.dat"};
    for (const char* name : kUserFiles) {
        const std::string src = plat::JoinPath(g_AppPath, name);
        if (!plat::FileExists(src)) continue;
        // The same folder under another name is refused by the copy, so nothing is lost.
        if (plat::CopyFile(src, plat::JoinPath(g_HomePath, name), false)) plat::DeleteFile(src);
    }
}

void MoveResourceLibraries(const std::string& resourceLibrary, const std::string& ribbonLibrary) {
    for (const std::string& name : {resourceLibrary, ribbonLibrary}) {
        if (!plat::IsPlainChildName(name)) continue;
        const std::string src = g_HomePath + name;
        if (!plat::FileExists(src)) continue;
        if (plat::CopyFile(src, g_AppPath + name, false)) plat::DeleteFile(src);
    }
}

bool CheckVersionFile(const std::string& hostFileName) {
    if (!g_HKVersion) return true;
    return hostFileName.find("sscomte.dat") != std::string::npos && plat::FileExists(g_AppPath + "sscomte.dat");
}
