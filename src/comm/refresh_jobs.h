#pragma once
// Background refresh jobs: consumers queue a batch of host data (whole-market
// quotes, order statistics, the server XML files of an instrument or a category,
// module queries) and get their own completion message posted when it is in.
// A hidden worker dialog takes the jobs one at a time on the UI thread. Next to
// it the whole-market refresh functions, which queue such a job or hand an index
// list to the main frame's visible 刷新行情 dialog.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/types.h"

struct InstrumentRecord;

// ---- Messages and tags ----
// Sent to the main window to run the refresh dialog over the published list;
// wParam the dialog's mode. The number is our own.
inline constexpr UINT UM_MARKET_REFRESH_STEP = 0x1816;
inline constexpr UINT kCmdRefreshQuotes = 33303;  // 刷新行情 command of the main window

inline constexpr int kRefreshTagFileInfo = 126;
inline constexpr int kRefreshTagFilePiece = 127;
inline constexpr int kRefreshTagModule = 128;
inline constexpr int kRefreshTagSpare = 129;
inline constexpr int kRefreshTagQuotes = 136;
inline constexpr int kRefreshSeqKind = 11;  // request-id kind of the worker

inline constexpr int kRefreshMaxJobs = 10;
inline constexpr int kRefreshBatch = 80;            // instruments a request
inline constexpr std::uint32_t kRefreshPieceSize = 30000;
// Largest file a job accepts; the host's announced length is checked against it.
inline constexpr std::uint32_t kRefreshMaxFileSize = 64u * 1024u * 1024u;
inline constexpr UINT kRefreshTickMs = 100;          // timer 7
inline constexpr UINT kRefreshWatchdogMs = 20000;    // timer 8
inline constexpr int kRefreshStatsMaxAge = 30;       // seconds

// Job kinds.
enum RefreshJobKind : int {
    kJobQuotes = 0,
    kJobOrderSummaries = 2,
    kJobOrderStats = 3,
    kJobCategoryFile = 5,
    kJobInstrumentFile = 6,
    kJobModuleFirst = 7,    // 7..10 main host
    kJobModuleLastMain = 10,
    kJobModuleLast = 12,    // 11..12 extended host
};
// Job modes.
inline constexpr int kJobModeNormal = 0;
inline constexpr int kJobModeReplaceable = 1;
inline constexpr int kJobModeReplaces = 2;

#pragma pack(push, 1)
// The parameter record of the module queries (4080, 9402).
struct RefreshJobExtra {
    std::uint8_t a;
    std::uint32_t b;
    std::uint16_t c;
    std::uint16_t d;
    char text1[11];
    char text2[11];
    char text3[11];
};
#pragma pack(pop)
static_assert(sizeof(RefreshJobExtra) == 42);
static_assert(offsetof(RefreshJobExtra, b) == 1 && offsetof(RefreshJobExtra, c) == 5 &&
              offsetof(RefreshJobExtra, text1) == 9 && offsetof(RefreshJobExtra, text3) == 31);

struct RefreshJobSlot {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    int kind = 0;
    char code[11] = {};  // 10 characters kept
    std::vector<std::int16_t> indexes;  // the job's own copy
    RefreshJobExtra extra{};
    int mode = kJobModeNormal;
};

// Guards every RefreshJobTable (adding may happen on any thread).
extern std::mutex g_RefreshJobLock;

class RefreshJobTable {
public:
    RefreshJobTable() = default;
    ~RefreshJobTable() = default;
    RefreshJobTable(const RefreshJobTable&) = delete;
    RefreshJobTable& operator=(const RefreshJobTable&) = delete;

    // 1 queued, 0 refused (no instruments, ten queued, main host offline, a
    // kind-5 job with the switch off). Any thread.
    int AddJob(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int kind, const std::int16_t* indexes,
               int count, int mode, const char* code, const RefreshJobExtra* extra);
    // 1 and the first job, 0 when empty.
    int TakeJob(RefreshJobSlot* out);
    int Count() const;
    // Copy of the queued jobs (tests, diagnostics).
    std::vector<RefreshJobSlot> Snapshot() const;
    void Clear();

private:
    std::vector<RefreshJobSlot> slots_;  // at most kRefreshMaxJobs
};

// Kind-5 jobs are taken only while this switch is on (an option; off by default).
extern int g_RefreshCategoryFiles;

// ---- Module-query results, one table per kind 7..12 ----
inline constexpr int kModuleQueryKinds = 6;
inline constexpr int kModuleQueryRecords = 80;
inline constexpr int kModuleQueryRecordSize = 372;
struct ModuleQueryResult {
    std::uint8_t records[kModuleQueryRecords * kModuleQueryRecordSize];
    int count;
    int total;
};
extern ModuleQueryResult g_ModuleQueryResults[kModuleQueryKinds];

// ---- Services the worker needs of the layers above ----
struct RefreshServices {
    // IsOrderFlowEligible (quote panels) with mode 0. Default: shares and funds
    // of both exchanges that are not indexes.
    std::function<bool(const InstrumentRecord*)> orderFlowEligible;
    // A file job's result could not be written: tells the user. Default: the
    // shared message box over the main window.
    std::function<void(const std::string& localName, const std::string& reason)> fileWriteFailed;
};
void SetRefreshServices(RefreshServices services);  // empty members take the defaults
const RefreshServices& GetRefreshServices();

// ---- The worker ----
class RefreshHqDlg : public plat::Dialog {
public:
    static constexpr UINT kTickTimer = 7;
    static constexpr UINT kWatchdogTimer = 8;

    explicit RefreshHqDlg(RefreshJobTable* table);
    ~RefreshHqDlg() override;

    bool Busy() const { return busy_; }
    const RefreshJobSlot& CurrentJob() const { return job_; }
    std::uint16_t RequestId() const { return seqId_; }
    // Texts of the last failed file write (empty when none).
    const std::string& LastWriteError() const { return lastWriteError_; }
    // One tick of timer 7 (also what the timer does).
    void Tick();

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void StartJob();
    void NextBatch();
    void Complete();
    void Drop();
    bool SendWith(int tag, const std::function<int()>& send);
    void OnReply(int connection);
    void OnFileInfo(std::uint32_t length, bool hasMd5, const char* md5);
    void OnFilePiece(const std::uint8_t* piece, std::uint32_t length);
    void FinishFile();
    bool NameFiles();

    RefreshJobTable* table_ = nullptr;
    bool busy_ = false;
    RefreshJobSlot job_;
    std::uint16_t seqCounter_ = 0;
    std::uint16_t seqId_ = 0;
    int phase_ = 0;
    int position_ = 0;
    std::string remoteName_;
    std::string localName_;  // relative to the home folder, '/' separated
    std::uint32_t expected_ = 0;
    std::uint32_t received_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::string lastWriteError_;
};

extern RefreshJobTable* g_pRefreshJobs;
extern RefreshHqDlg* g_pRefreshHqDlg;
// Creates the hidden worker over the table and keeps it in g_pRefreshHqDlg;
// null when it could not be created.
RefreshHqDlg* CreateRefreshHqDlg(RefreshJobTable* table, plat::Window* owner = nullptr);
void DestroyRefreshHqDlg();

// ---- Whole-market refresh ----
extern int g_MarketRefreshTime;    // seconds of day of the last quote refresh, 0 none
extern int g_MarketRefreshTime2;   // of the last statistics refresh
extern std::vector<std::int16_t> g_RefreshIndexList;  // valid during the starting send only
extern int g_RefreshIndexCount;
extern int g_RefreshDialogBusy;    // the visible 刷新行情 dialog runs (main frame)
extern int g_ClientState;          // 5 while the program's windows are shown

int RefreshMarketQuotes(int minSeconds, int force);
int QueueMarketRefreshJob(int minSeconds, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int RefreshMarketQuotesEx(int minSeconds);
int QueueMarketRefreshJobsEx(int minSeconds, HWND window, UINT message2, UINT message3, WPARAM wParam,
                             LPARAM lParam);
int RefreshMarketStats();
// Clears the refresh times, the published list and the module results (start-up, tests).
void ResetMarketRefreshState();
