#pragma once
// The application object: InitInstance brings the terminal up in its folder
// (switches, the single-instance guard, the shared state, the folders, the
// configuration files, the shared stores and connections, the login, the
// instrument store, the formula engine, the document templates, the main frame
// and its first view); ExitInstance releases what it made, in order, and starts
// the program again when a new login was asked for.
#include <memory>
#include <string>
#include <vector>

#include "app/doc_templates.h"
#include "app/startup/demo.h"

class CMainFrame;

// What the command line chose.
struct StartOptions {
    std::string appDir;    // --appdir DIR
    std::string homeDir;   // --home DIR
    bool demo = false;     // --demo: the simulated host, started here
    std::string snapshot;  // --snapshot FILE: the first view's picture, then the close
    std::vector<std::string> args;  // the rest ("connect", "nodetect")
    // Installed defaults that seed a new program folder ("" = the platform's).
    std::string shareFolder;
    // The program a restart starts ("" = this program's file) and the demo's host
    // program ("" = qova-demohost beside this program, else on PATH).
    std::string programFile;
    std::string demoHostProgram;
    // The first view must show rows within this time (--snapshot).
    int snapshotTimeoutMs = 60000;
};
// Reads the options; false (with error) for a bad or incomplete option.
bool ParseStartOptions(int argc, const char* const* argv, StartOptions& out, std::string* error = nullptr);
// The command line is exactly this one word.
bool CommandLineIs(const StartOptions& options, const char* word);

// A copy on the second screen or beyond (WhichScreen 2 or more): no downloads,
// no writing of day data, no automatic upgrade, and the caption's link buttons
// 0-3 go to the internal links HOTBLOCK, SORT67, F3 and MYPAD.
void ApplySecondScreenSwitches();

// Program-wide switches that only start-up reads.
extern int g_CustomMenu;  // connect.cfg [Version] CustomMenu
extern int g_CustomJCB;   // [Version] CustomJCB
extern int g_StartWithLayoutPage;  // the first view was the custom-layout view

// Exit codes of the program beyond the framework's.
inline constexpr int kExitStartFailed = 1;
inline constexpr int kExitNoRows = 3;       // --snapshot: no rows within the time
inline constexpr int kExitSnapshotFailed = 4;

class CMainApp {
public:
    explicit CMainApp(StartOptions options);
    ~CMainApp();
    CMainApp(const CMainApp&) = delete;
    CMainApp& operator=(const CMainApp&) = delete;

    // TRUE once the main frame is up and the first view is open.
    int InitInstance();
    // Releases what exists; answers the framework's exit code unchanged.
    int ExitInstance(int frameworkResult = 0);
    // InitInstance, the message loop (and the snapshot), ExitInstance.
    int Run();

    // 1 when this copy gave way to one already running in the folder.
    int refused = 0;
    DocTemplateList templates;
    CMainFrame* Frame() const { return frame_.get(); }
    const StartOptions& Options() const { return options_; }
    // The releases ExitInstance carried out, in order (names of their objects).
    const std::vector<std::string>& ExitSteps() const { return exitSteps_; }
    // The start-up step that ended a failed InitInstance ("" when it succeeded).
    const std::string& FailedStep() const { return failedStep_; }
    // The demo host (null outside the demo).
    DemoHostProcess* DemoHost() const { return demoHost_.get(); }
    // The argument vector a restart starts.
    std::vector<std::string> RestartCommand() const;

private:
    int Fail(const char* step);
    bool PrepareFolders();
    void ShortcutUpkeep();
    void ReadVersionTexts();
    bool LoadResourceLibrary();
    void InstallStartupHooks();
    bool RunLogin();
    bool OpenMainFrame();
    void OpenFirstView();
    int RunSnapshot();

    StartOptions options_;
    std::unique_ptr<DemoHostProcess> demoHost_;
    std::unique_ptr<CMainFrame> frame_;
    std::vector<std::string> exitSteps_;
    std::string failedStep_;
    std::string chosenHome_;
    bool lockTaken_ = false;
    bool storeMade_ = false;
    bool exited_ = false;
};

extern CMainApp* g_pMainApp;
