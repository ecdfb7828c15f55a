#pragma once
// Small utilities that every window, dialog and unit uses: beeps, file and folder
// helpers, the message pump of long loops, the refresh intervals, rectangle and
// menu helpers, the help command, the category-menu rule, the status-bar
// instruments and the pop-up tip window. The drawing helpers are in
// controls/ui_helpers.h; IsCurrentViewValid is with the open-view registry (app/).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "core/records.h"
#include "platform/types.h"

namespace plat {
class Window;
class Menu;
class ComboBox;
class Notifier;
}  // namespace plat

// ---- Settings read here (filled by the settings loaders of the application) ----

// [Other] ShortRefreshHQ of the connection settings: the faster watched-quote interval.
extern int g_ShortRefreshHQ;
// [Other] CorpWeb (at most 250 characters): the help address without "http://".
inline constexpr const char* kDefaultCorpWeb = "www.example.com/qova";
extern std::string g_CorpWeb;

// Status-bar instruments (user.ini [Other] StatusGP<n>_Code / _SetCode).
#pragma pack(push, 1)
struct StatusBarInstrument {
    char name[20];        // GBK, NUL-padded
    std::uint8_t market;
    char code[7];         // empty: unused row
};
#pragma pack(pop)
static_assert(sizeof(StatusBarInstrument) == 28);
static_assert(offsetof(StatusBarInstrument, market) == 20);
static_assert(offsetof(StatusBarInstrument, code) == 21);
inline constexpr int kStatusStockRows = 6;
extern StatusBarInstrument g_StatusStocks[kStatusStockRows];

// ---- State of the layers above ----

struct UiStateHooks {
    // The main frame exists and is not closing (application). Default: ready, so
    // that passes before the frame exists still pump.
    std::function<bool()> mainFrameReady;
    // The main host's login reply announced the enhanced quote service (quote
    // communication). Default: no.
    std::function<bool()> enhancedQuoteService;
};
UiStateHooks& GetUiStateHooks();
// Hooks back to their defaults, settings above to their load-time values, and the
// tip window destroyed.
void ResetUiUtils();

// ---- Sounds ----

// Question: the question sound, then the simple beep; else the simple beep, then
// the asterisk sound.
void PlayAlertBeep(int question);

// ---- Files and folders (paths may use '\\'; nothing here raises) ----

// The profile-string read into a buffer of `size` bytes (cut on a character
// boundary); the number of bytes copied.
int ReadIniString(const char* section, const char* key, const char* def, char* buffer, int size,
                  const char* file);
// The program folder with a trailing '/': the folder chosen at start-up
// (g_AppPath), else the folder of the program file. Returns the length copied.
int GetProgramFolder(char* buffer, int size);
std::string GetProgramFolder();
// 1 when the regular file opens for reading, else 0.
int FileExists(const char* path);
// 1 when the file opens; *nonEmpty tells whether its length is not 0.
int CheckFileNotEmpty(const char* path, int* nonEmpty);
// MD5 of the whole file into `digest`; all 16 bytes 0 (and result 0) when the
// file is missing, unreadable or empty.
int GetFileMD5(const char* path, unsigned char digest[16]);
// Clears the read-only attribute (gives the owner write permission); 0 when missing.
int ClearReadOnlyFlag(const char* path);
// Copies every file of `source` into `target` over existing ones, names starting
// with '.' skipped, each copy made writable; with `recurse`, subfolders likewise.
// Symbolic links are skipped, and a source subfolder that is the target itself is
// not descended into. Returns the number of files copied.
int CopyFolderFiles(const char* source, const char* target, int recurse);
// Deletes the files of `folder` that match the wildcard `pattern`; the count deleted.
int DeleteMatchingFiles(const char* folder, const char* pattern);
// Deletes everything below `folder`; the folder itself stays. Links are removed,
// never followed; a folder that is itself a link is left alone. 1 when emptied.
int DeleteFolderTree(const char* folder);
// Length of an open file; its position is kept. 0 for no file.
long GetFileLength(std::FILE* file);
// 1 when the file exists and its age in whole minutes is below `minutes`.
int IsFileModifiedWithin(const char* path, int minutes);

// ---- Application state and timing ----

// Dispatches the pending window messages of the UI thread. 1 when the queue has
// emptied; 0 without dispatching anything once the main frame is no longer
// ready, and 0 when the program is quitting.
int PumpMessages();

// The store is deleted and built again on every re-login, and a long pass that
// pumps messages may live through that. Whoever replaces the store bumps the
// generation; a pass takes a guard at its start and stops once it has changed.
std::uint32_t StoreGeneration();
void BumpStoreGeneration();
class StorePassGuard {
public:
    StorePassGuard() : generation_(StoreGeneration()) {}
    bool StoreChanged() const { return StoreGeneration() != generation_; }

private:
    std::uint32_t generation_;
};
// PumpMessages for a pass over the store: 0 also when the store was replaced.
int PumpMessagesInPass(const StorePassGuard& guard);

// 10000 ms on a slow network (g_NetCondition 0); else 3000 fast, 6000 not.
int GetRefreshInterval(int fast);
// Interval of the watched-quote timers: 6000 for the extended host (mode set);
// else 800 with the enhanced service, 3000 on a slow network, 800 with
// ShortRefreshHQ, otherwise 1200.
int GetPollInterval(int mode);

// ---- Windows, menus and small helpers ----

// Strictly inside: points on the border are outside.
int IsPointInRect(int left, int top, int right, int bottom, int x, int y);
void ClearRect(plat::Rect& rect);
// Whether the client point of `window` lies in the window rectangle of its
// control `id`; 0 when there is no such control.
int IsPointInDlgItem(plat::Window* window, UINT id, int x, int y);
// The item at `position` starts a new menu column (with a bar).
void SetMenuColumnBreak(int position, plat::Menu* menu);
// Opens "http://" + g_CorpWeb with the desktop opener, or "vuro.chm" of the
// program folder when CorpWeb is empty. False when nothing could be opened.
bool ShowHelp();
// What ShowHelp opens ("" when CorpWeb is empty and there is no "vuro.chm").
std::string HelpTarget();

inline constexpr UINT kCmdCategoryBlockIndex = 32863;  // 板块指数
inline constexpr UINT kCmdCategoryExtMarket = 32864;
inline constexpr UINT kCmdCategoryLocal = 32865;       // 定制品种
// 1 when the category-menu entry is to be hidden.
int ShouldHideCategoryCmd(UINT commandId);

// 1 when a used row of g_StatusStocks has the instrument's market and code.
int IsStatusBarStock(const InstrumentRecord* rec);
// Ids 0-49 except 13 and 40, 89-99, 107-109, 167-174 and 204-272.
bool IsColumnIdInBaseSet(int columnId);
// id + 101 in mode 1, else id + 1.
int OffsetIdForMode(int id, int mode);
// Overwrites the first length - keep characters with '*'.
void MaskLeadingChars(char* buffer, int length, int keep);

// Shows the text in the pop-up tip window for `seconds`; the window is made on
// first use.
void ShowTipWindow(const char* text, int seconds);
// The tip window, null before its first use.
plat::Notifier* GetTipWindow();
// Destroys the tip window (exit; the window must go before the window system).
void DestroyTipWindow();

// Most-recent-first history of an editable combo box, in rows of 30 bytes (GBK,
// NUL-padded), at most maxRows: a new trimmed text followed by the items in order;
// the text of item f: the items in order with rows 0 and f exchanged (an item
// beyond the rows counts as new). An empty text adds nothing. Returns the rows.
inline constexpr int kHistoryRowSize = 30;
int ComboTextToHistory(plat::ComboBox* combo, char (*rows)[kHistoryRowSize], int itemCount, int maxRows);
