#include "libs/info/info_lib.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/eventloop.h"
#include "platform/window.h"

namespace {

constexpr int kMaxMineQuestion = 10000;

struct TitleSlot {
    std::vector<std::string> titles;
    bool fresh = false;
};

struct State {
    std::mutex lock;
    HWND notify = nullptr;
    bool reachable = false;
    int connected = 0;
    std::vector<std::string> calls;
    InfoLibCalls history;
    TitleSlot roll[kRollTitleSlots];
    TitleSlot top[kTopTitleSlots];
    std::vector<std::uint8_t> mines;
};

State& S() {
    static State s;
    return s;
}

// Caller holds the lock.
void Record(std::string call) { S().calls.push_back(std::move(call)); }

// Titles NUL-separated into out, cut to whole titles that fit.
int CopyTitles(TitleSlot& slot, int perSlot, char* out, int bytes, int* count) {
    int n = 0;
    std::size_t at = 0;
    if (out && bytes > 0) std::memset(out, 0, static_cast<std::size_t>(bytes));
    for (const std::string& t : slot.titles) {
        if (n >= perSlot) break;
        if (out == nullptr || at + t.size() + 1 > static_cast<std::size_t>(bytes)) break;
        std::memcpy(out + at, t.data(), t.size());
        at += t.size() + 1;
        ++n;
    }
    if (count) *count = n;
    const bool fresh = slot.fresh;
    slot.fresh = false;
    return fresh ? 1 : 0;
}

}  // namespace

void INFO_SetNotifyWindow(HWND window) {
    std::lock_guard<std::mutex> g(S().lock);
    S().notify = window;
}

int INFO_Connect(int mode) {
    std::lock_guard<std::mutex> g(S().lock);
    Record("INFO_Connect(" + std::to_string(mode) + ")");
    ++S().history.connects;
    S().connected = S().reachable ? 1 : 0;
    return S().connected;
}

void INFO_DisConnect() {
    std::lock_guard<std::mutex> g(S().lock);
    Record("INFO_DisConnect()");
    ++S().history.disconnects;
    S().connected = 0;
}

int INFO_IsConnect() {
    std::lock_guard<std::mutex> g(S().lock);
    return S().connected;
}

void INFO_Uninit() {
    std::lock_guard<std::mutex> g(S().lock);
    ++S().history.uninits;
    S().connected = 0;
}

void INFO_SetOpenRqinfo(int date, int a, int b) {
    std::lock_guard<std::mutex> g(S().lock);
    Record("INFO_SetOpenRqinfo(" + std::to_string(date) + "," + std::to_string(a) + "," + std::to_string(b) + ")");
}

int INFO_GetRollTitle(int slot, char* out, int bytes, int* count) {
    if (count) *count = 0;
    if (slot < 0 || slot >= kRollTitleSlots) return 0;
    std::lock_guard<std::mutex> g(S().lock);
    return CopyTitles(S().roll[slot], kRollTitlesPerSlot, out, bytes, count);
}

int INFO_GetTopTitle(int slot, char* out, int bytes, int* count) {
    if (count) *count = 0;
    if (slot < 0 || slot >= kTopTitleSlots) return 0;
    std::lock_guard<std::mutex> g(S().lock);
    return CopyTitles(S().top[slot], kTopTitlesPerSlot, out, bytes, count);
}

int INFO_GetHqMineCount(std::uint8_t* out, int maxRecords) {
    std::lock_guard<std::mutex> g(S().lock);
    const int have = static_cast<int>(S().mines.size() / kMineRecordSize);
    const int n = out ? std::min(have, std::max(maxRecords, 0)) : 0;
    if (n > 0) std::memcpy(out, S().mines.data(), static_cast<std::size_t>(n) * kMineRecordSize);
    return n;
}

int INFO_AskHqMineCount(const std::uint8_t* keys7, int n) {
    std::lock_guard<std::mutex> g(S().lock);
    if (!S().connected || n < 0 || n > kMaxMineQuestion || (n > 0 && keys7 == nullptr)) return 0;
    S().history.mineQuestions.emplace_back(keys7, keys7 + static_cast<std::size_t>(n) * 7);
    return 1;
}

void INFO_AfterDataOK(LPARAM data) {
    std::lock_guard<std::mutex> g(S().lock);
    Record("INFO_AfterDataOK(" + std::to_string(static_cast<long long>(data)) + ")");
}

namespace {
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }
}  // namespace

void INFO_RegisterCallBack(calc::FormulaDataCallbackFn data, calc::FormulaHostCallbackFn host,
                           calc::FormulaRemoteCallbackFn remote) {
    std::lock_guard<std::mutex> g(S().lock);
    Record(std::string("INFO_RegisterCallBack(") + (data ? "data" : "0") + "," + (host ? "host" : "0") + "," +
           (remote ? "remote" : "0") + ")");
    S().history.dataCallback = data;
    S().history.hostCallback = host;
    S().history.remoteCallback = remote;
}

int INFO_Init(HWND owner, int dataDate, const char* appPath, const char* homePath, const char* configPath,
              const char* uiFile, int number, int hostInUse) {
    std::lock_guard<std::mutex> g(S().lock);
    Record("INFO_Init(" + std::to_string(dataDate) + "," + Text(appPath) + "," + Text(homePath) + "," +
           Text(configPath) + "," + Text(uiFile) + "," + std::to_string(number) + "," + std::to_string(hostInUse) +
           ")");
    S().history.owner = owner;
    return 1;
}

void INFO_SetLoginName(const char* account, std::uint32_t value, std::uint8_t loginKind, const char* brokerId) {
    std::lock_guard<std::mutex> g(S().lock);
    Record("INFO_SetLoginName(" + Text(account) + "," + std::to_string(value) + "," + std::to_string(loginKind) +
           "," + Text(brokerId) + ")");
    S().history.loginName = Text(account);
    S().history.loginValue = value;
    S().history.loginKind = loginKind;
    S().history.brokerId = Text(brokerId);
}

void INFO_Scheme(InfoSchemeColourBlock colours, InfoSchemeFontBlock fonts, InfoSchemeMenuBlock menu) {
    std::lock_guard<std::mutex> g(S().lock);
    Record("INFO_Scheme()");
    S().history.schemeGiven = true;
    S().history.schemeColours = colours;
    S().history.schemeFonts = fonts;
    S().history.schemeMenu = menu;
}

int INFO_CarryoutFunc(int function, const void*, int inputLength, void*, int& outputLength, long param) {
    std::lock_guard<std::mutex> g(S().lock);
    Record("INFO_CarryoutFunc(" + std::to_string(function) + "," + std::to_string(inputLength) + "," +
           std::to_string(param) + ")");
    outputLength = 0;
    return 0;
}

int INFO_PY_RemoteCall(std::uint32_t window, std::uint32_t message, const char*, int length, long param) {
    std::lock_guard<std::mutex> g(S().lock);
    Record("INFO_PY_RemoteCall(" + std::to_string(window) + "," + std::to_string(message) + "," +
           std::to_string(length) + "," + std::to_string(param) + ")");
    return 0;
}

int INFO_PY_GetRemoteCallResult(void*, int& outputLength, int flag) {
    std::lock_guard<std::mutex> g(S().lock);
    Record("INFO_PY_GetRemoteCallResult(" + std::to_string(flag) + ")");
    outputLength = 0;
    return 0;
}

int INFO_PY_GetCJZXTitle(std::uint32_t window, std::uint32_t message, char a, char b, const char*,
                         std::int32_t value, std::int16_t s1, std::int16_t s2, std::int16_t s3) {
    std::lock_guard<std::mutex> g(S().lock);
    Record("INFO_PY_GetCJZXTitle(" + std::to_string(window) + "," + std::to_string(message) + "," +
           std::to_string(static_cast<int>(a)) + "," + std::to_string(static_cast<int>(b)) + "," +
           std::to_string(value) + "," + std::to_string(s1) + "," + std::to_string(s2) + "," + std::to_string(s3) +
           ")");
    return 0;
}

int INFO_PY_GetCJZXTitleResult(void*, int& outputLength, int flag) {
    std::lock_guard<std::mutex> g(S().lock);
    Record("INFO_PY_GetCJZXTitleResult(" + std::to_string(flag) + ")");
    outputLength = 0;
    return 0;
}

int INFO_PY_GetCJZXContent(std::uint32_t window, std::uint32_t message, std::int16_t s1, std::int16_t s2,
                           std::int32_t l1, std::int32_t l2, std::int16_t s3) {
    std::lock_guard<std::mutex> g(S().lock);
    Record("INFO_PY_GetCJZXContent(" + std::to_string(window) + "," + std::to_string(message) + "," +
           std::to_string(s1) + "," + std::to_string(s2) + "," + std::to_string(l1) + "," + std::to_string(l2) +
           "," + std::to_string(s3) + ")");
    return 0;
}

int INFO_PY_GetCJZXContentResult(void*) {
    std::lock_guard<std::mutex> g(S().lock);
    Record("INFO_PY_GetCJZXContentResult()");
    return 0;
}

void SetInfoHostReachable(bool on) {
    std::lock_guard<std::mutex> g(S().lock);
    S().reachable = on;
}

InfoLibCalls InfoLibHistory() {
    std::lock_guard<std::mutex> g(S().lock);
    return S().history;
}

void ResetInfoLib() {
    std::lock_guard<std::mutex> g(S().lock);
    State& s = S();
    s.notify = nullptr;
    s.reachable = false;
    s.connected = 0;
    s.calls.clear();
    s.history = {};
    for (auto& t : s.roll) t = TitleSlot{};
    for (auto& t : s.top) t = TitleSlot{};
    s.mines.clear();
}

namespace infolib {

std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> g(S().lock);
    return S().calls;
}

void ClearCalls() {
    std::lock_guard<std::mutex> g(S().lock);
    S().calls.clear();
}

void SetRollTitles(int slot, const std::vector<std::string>& titles) {
    if (slot < 0 || slot >= kRollTitleSlots) return;
    std::lock_guard<std::mutex> g(S().lock);
    S().roll[slot] = TitleSlot{titles, true};
}

void SetTopTitles(int slot, const std::vector<std::string>& titles) {
    if (slot < 0 || slot >= kTopTitleSlots) return;
    std::lock_guard<std::mutex> g(S().lock);
    S().top[slot] = TitleSlot{titles, true};
}

void SetMineRecords(const std::vector<std::uint8_t>& records) {
    std::lock_guard<std::mutex> g(S().lock);
    S().mines.assign(records.begin(), records.end() - static_cast<long>(records.size() % kMineRecordSize));
}

bool Post(const char* name, WPARAM wp, LPARAM lp) {
    HWND to = nullptr;
    {
        std::lock_guard<std::mutex> g(S().lock);
        to = S().notify;
    }
    if (to == nullptr || name == nullptr) return false;
    return plat::PostMessage(to, plat::RegisterWindowMessage(name), wp, lp);
}

void Reset() { ResetInfoLib(); }

}  // namespace infolib
