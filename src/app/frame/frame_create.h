#pragma once
// The last steps of the main frame's creation that start other programs or ask
// for the trading windows: the trading client of connect.cfg [EXTERN]
// AlongPathFile, the 交易委托 window (AlongOpenWT) and the broker's information
// window, and the XML-function module.
#include <functional>
#include <string>

#include "platform/window.h"

inline constexpr UINT kCmdTradeModuleEntry = 33028;
inline constexpr UINT kCmdBrokerInfoWindow = 33027;
inline constexpr UINT kCmdTradeOrders = 33029;  // 交易委托

// The edition's switches these steps read. Nothing in this system sets them:
// they stay zero unless an edition does.
struct FrameStartSwitches {
    int tradeModule = 0;      // the trading module takes the client's start (33028)
    int openBrokerInfo = 0;   // the broker's information window opens at start-up
    int companionProgram = 0; // the companion program: told to end at the close (its start stays off)
    int optionalModule = 0;   // the edition's optional module starts and stops with the frame
    int rzLogin = 0;          // the RZ module logs in when the frame stands
};
FrameStartSwitches& GetFrameStartSwitches();

// The companion program, in the program folder.
inline constexpr const char* kCompanionProgram = "MRZB/RZ.exe";

// The entries of the optional modules an edition loads; none is loaded by this
// build, so they stay empty unless an edition registers them.
struct OptionalModuleEntries {
    std::function<void(int)> start;       // the switched module's start (with 0)
    std::function<void(int)> stop;        // its stop (with 0)
    std::function<void(int)> runnerStop;  // the module runner's stop (with 0)
    std::function<int(int mode, const std::string& user, const std::string& password)> rzLogin;
};
OptionalModuleEntries& GetOptionalModuleEntries();
// As the frame stands: the switched module's start; with a login that is not
// offline, the RZ side tree open and the RZ login switch, the RZ module's login.
void StartOptionalModules(bool offline, bool sideTreeOpen);
// At the close: the switched module's stop, then the module runner's.
void StopOptionalModules();

// What the trading-client step did.
enum class TradeClientStart { kNone, kPostedToModule, kStarted, kNotStarted };
// With a program named: the trading module's command posted to the frame, or the
// program started in its own folder without arguments (the frame hooks' launcher).
TradeClientStart StartTradeClient(HWND frame, const std::string& path);
// Posts 33029 with `openOrders`, then 33027 with the broker-information switch.
void PostStartTradeWindows(HWND frame, bool openOrders);

// The XML-function module: loaded, initialised with the folders and
// "connect.cfg", then given the data and host callbacks. False (nothing else
// called) when the module is not there; the caller clears the switch then.
bool LoadXmlFunctionModule(const std::string& appPath, const std::string& homePath);

// ---- The information library at the frame's creation ----
struct InfoSchemeColourBlock;
struct InfoSchemeFontBlock;
struct InfoSchemeMenuBlock;
// The user as the information library is told: "account|nnnn" with the login
// information's 16-bit number, "GUEST" without an account.
std::string InfoLoginName();
// The current scheme's blocks for the library: the first colour the scheme's
// word 3 (white, with the next three words 0, while either light-display switch
// is on), the second the background; on a light background the third is the
// main text colour (word 9).
void BuildInfoSchemeBlocks(InfoSchemeColourBlock& colours, InfoSchemeFontBlock& fonts, InfoSchemeMenuBlock& menu);
// The library's start at the frame's creation: the three callbacks, its
// initialisation, the user and the scheme, in that order.
void StartInfoLibrary(HWND frame, bool analysisCapability);
// The current scheme's blocks to the library (at the start and after the option sheet).
void HandSchemeToInfoLibrary();

// Registers the services the formula callbacks ask of the frame and the views
// (posting host calls to the frame, links, the log, the active view, window
// rectangles, the keyboard spirit).
void InstallFormulaCallbackServices();
