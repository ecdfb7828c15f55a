#include "libs/info/info_mines.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "comm/comm_globals.h"
#include "core/globals.h"
#include "platform/eventloop.h"
#include "platform/window.h"

namespace {
std::mutex g_mu;
bool g_testMode = false;
std::vector<InfoCall> g_calls;
constexpr int kMaxAnswerTitles = 65535;

using Key = std::pair<int, std::string>;
std::map<Key, std::vector<ext_info_title>> g_titles;
std::map<Key, std::vector<ext_ggbw_title>> g_diary;
std::vector<ext_info_title> g_answer;  // titles of the last answer

// A code as the library reads it: at most six characters, up to the first NUL.
std::string CodeOf(const char* code) { return code ? std::string(code, strnlen(code, 6)) : std::string(); }

void Record(std::string name, std::vector<std::string> args) {
    if (g_testMode) g_calls.push_back({std::move(name), std::move(args)});
}

std::string Hex(const void* p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", p);
    return p ? buf : "null";
}

void PostToFrame(UINT msg, WPARAM wp, LPARAM lp) {
    if (HWND frame = g_pMainFrame.load()) plat::PostMessage(frame, msg, wp, lp);
}
}  // namespace






int INFO_AskMineTitle(int market, const char* code, int kind, const std::uint32_t dates[2],
                      const std::uint32_t times[2]) {
    WPARAM wp = 0;
    {
        std::lock_guard<std::mutex> lock(g_mu);
        const std::uint32_t d0 = dates ? dates[0] : 0, d1 = dates ? dates[1] : 0;
        const std::uint32_t t0 = times ? times[0] : 0, t1 = times ? times[1] : 0;
        Record("INFO_AskMineTitle", {std::to_string(market), CodeOf(code), std::to_string(kind), std::to_string(d0),
                                     std::to_string(d1), std::to_string(t0), std::to_string(t1)});
        if (!INFO_IsConnect() || !code || (kind != 0 && kind != 1)) return 0;
        g_answer.clear();
        if (!g_testMode) return 1;
        const auto it = g_titles.find({market, CodeOf(code)});
        if (it != g_titles.end()) {
            for (const ext_info_title& t : it->second) {
                // Only the asked days (a zero bound leaves that side open).
                if ((d0 && t.date < d0) || (d1 && t.date > d1)) continue;
                g_answer.push_back(t);
                g_answer.back().kind = static_cast<std::uint16_t>(kind + 1);
                if (static_cast<int>(g_answer.size()) >= kMaxAnswerTitles) break;
            }
        }
        const std::string c = CodeOf(code);
        wp = c.size() > 2 ? static_cast<WPARAM>(std::strtoul(c.c_str() + 2, nullptr, 10)) : 0;
    }
    PostToFrame(g_msgSendMine, wp, kind);
    return 1;
}

int INFO_GetMineNum() {
    std::lock_guard<std::mutex> lock(g_mu);
    Record("INFO_GetMineNum", {});
    return INFO_IsConnect() ? static_cast<int>(g_answer.size()) : 0;
}

int INFO_GetMineTitle(int n, ext_info_title* out) {
    std::lock_guard<std::mutex> lock(g_mu);
    Record("INFO_GetMineTitle", {std::to_string(n)});
    if (!INFO_IsConnect() || n <= 0 || !out) return 0;
    const int k = std::min(n, static_cast<int>(g_answer.size()));
    if (k > 0) std::memcpy(out, g_answer.data(), sizeof(ext_info_title) * static_cast<std::size_t>(k));
    return k;
}

int INFO_GetGGBWTitle(int market, const char* code, ext_ggbw_title* buf, int max) {
    std::lock_guard<std::mutex> lock(g_mu);
    Record("INFO_GetGGBWTitle", {std::to_string(market), CodeOf(code), std::to_string(max)});
    if (!INFO_IsConnect() || !code || !buf || max <= 0) return 0;
    const auto it = g_diary.find({market, CodeOf(code)});
    if (it == g_diary.end()) return 0;
    const int k = std::min({max, kMaxGgbwTitles, static_cast<int>(it->second.size())});
    if (k > 0) std::memcpy(buf, it->second.data(), sizeof(ext_ggbw_title) * static_cast<std::size_t>(k));
    return k;
}

void INFO_ShowFunc(HWND pane, int listKind, int flag1, int flag2, int market, const char* code, int count,
                   const void* titles, const void* diary, int selected, int extra) {
    std::lock_guard<std::mutex> lock(g_mu);
    Record("INFO_ShowFunc", {Hex(pane), std::to_string(listKind), std::to_string(flag1), std::to_string(flag2),
                             std::to_string(market), CodeOf(code), std::to_string(count), Hex(titles), Hex(diary),
                             std::to_string(selected), std::to_string(extra)});
}

void InstallInfoLibCalls() {
    InfoMineCalls& calls = GetInfoMineCalls();
    calls.isConnect = [] { return INFO_IsConnect() != 0; };
    calls.askMineTitle = [](int market, const char* code, int kind, const std::uint32_t d[4]) {
        const std::uint32_t zero[4] = {0, 0, 0, 0};
        const std::uint32_t* v = d ? d : zero;
        INFO_AskMineTitle(market, code, kind, v, v + 2);
    };
    calls.getMineNum = [] { return INFO_GetMineNum(); };
    calls.getMineTitle = [](int n, ext_info_title* out) { return INFO_GetMineTitle(n, out); };
    calls.showFunc = &INFO_ShowFunc;
    calls.getDiaryTitles = [](int market, const char* code, void* out, int max) {
        return INFO_GetGGBWTitle(market, code, static_cast<ext_ggbw_title*>(out), max);
    };
}




void SetInfoTestMode(bool on) {
    std::lock_guard<std::mutex> lock(g_mu);
    g_testMode = on;
}


void SetInfoTestTitles(int market, const std::string& code, std::vector<ext_info_title> titles) {
    std::lock_guard<std::mutex> lock(g_mu);
    g_titles[{market, code.substr(0, 6)}] = std::move(titles);
}

void SetInfoTestDiary(int market, const std::string& code, std::vector<ext_ggbw_title> diary) {
    std::lock_guard<std::mutex> lock(g_mu);
    g_diary[{market, code.substr(0, 6)}] = std::move(diary);
}

unsigned InfoCleanCacheMessage() { return g_msgCleanCacheMineTitle; }

void InfoTestPostReReadDiary(std::uintptr_t wParam) { PostToFrame(g_msgReReadGGBW, wParam, 0); }

void InfoTestPostCleanCache() { PostToFrame(InfoCleanCacheMessage(), 0, 0); }

std::vector<InfoCall> InfoMineCallHistory() {
    std::lock_guard<std::mutex> lock(g_mu);
    return g_calls;
}

void SetInfoTestConnected(bool on) {
    if (on) {
        SetInfoHostReachable(true);
        INFO_Connect(1);
    } else {
        INFO_DisConnect();
    }
}

void ResetInfoMines() {
    {
        std::lock_guard<std::mutex> lock(g_mu);
        g_testMode = false;
        g_calls.clear();
        g_titles.clear();
        g_diary.clear();
        g_answer.clear();
    }
    ResetInfoLib();
}
