#pragma once
// The folders of a start: the user folder and the data root, the data folders
// made under them, the files an older installation left in the program folder,
// and the check of the edition's host file.
#include <string>

// The data root of day files and basic-data files (trailing '/'): the program
// folder's "vipdoc/", the parent folder's "vipdoc/" for a second-screen copy
// (WhichScreen 2 or above), or the user folder's in the shared mode.
extern std::string g_F10Path;
// What SetupUserFolders read of "winyyb.cfg" [YYB], for the login's switches.
struct UserFolderSwitches {
    int shareMode = 0;          // ShareMode: 0 off, 1 one folder a machine, 2 one folder for all
    int initAutoConnectHQ = 0;  // InitAutoConnectHQ
};

// The user folder (g_HomePath) and the data root. `chosenHome` is the user folder
// the command line named ("" = the program folder's "T0002/"). In the shared mode
// (ShareMode above 0 on the only screen) the user folder moves under HabitPath
// and, on its first run (RunOnce 0), receives the files of the program folder's
// "T0002/".
UserFolderSwitches SetupUserFolders(const std::string& chosenHome = {});

// The 19 folders of the user folder and, below the second screen, the data root
// with its 12 folders; then the web cache of the program folder and the trading
// pages "*zzc.html" of the user folder's "wt_cache/" are removed.
void CreateDataFolders();

// Program updates staged by the updater take their places, and the user files an
// older installation kept in the program folder move to the user folder (copied,
// then deleted; nothing moves when both folders are the same).
void MigrateUserFiles();

// A resource or ribbon library found in the user folder moves to the program
// folder. Plain file names only.
void MoveResourceLibraries(const std::string& resourceLibrary, const std::string& ribbonLibrary);

// True unless HKVersion is set; then the edition's host file name must contain
// "sscomte.dat" and that file must exist in the program folder.
bool CheckVersionFile(const std::string& hostFileName);

// The folder lists (for tests and the benchmark).
extern const char* const kUserDataFolders[19];
extern const char* const kDataRootFolders[12];
