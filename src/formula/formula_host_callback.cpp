#include "formula/formula_host_callback.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "comm/refresh_jobs.h"
#include "core/core_hooks.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "core/message_box.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "libs/info/info_lib.h"
#include "platform/eventloop.h"
#include "platform/window.h"

FormulaHostHooks& GetFormulaHostHooks() {
    static FormulaHostHooks h;
    return h;
}

namespace {

struct HostState {
    std::string code;
    int market = 0;
    std::vector<std::int16_t> list14, list39, list59;
};

HostState& S() {
    static HostState s;
    return s;
}

std::string Bytes(const char* text, long value) {
    if (!text || value <= 0) return {};
    return std::string(text, static_cast<std::size_t>(value));
}

// 7-byte entries (market byte, 6-character code): running indexes of the
// instruments the store holds, at most max.
std::vector<std::int16_t> ResolveList(StockDataManager& sdm, const char* text, long value, int max,
                                      bool exchangesOnly) {
    std::vector<std::int16_t> out;
    const long n = value / 7;
    for (long i = 0; i < n && static_cast<int>(out.size()) < max; ++i) {
        const char* e = text + 7 * i;
        const int market = static_cast<std::uint8_t>(e[0]);
        if (exchangesOnly && market != 0 && market != 1) continue;
        char code[7] = {};
        std::memcpy(code, e + 1, 6);
        const int index = sdm.GetIndexByCode(code, market);
        if (index >= 0) out.push_back(static_cast<std::int16_t>(index));
    }
    return out;
}

// 10-byte entries of the extended markets (market byte, 9-character code).
std::vector<std::int16_t> ResolveExtList(StockDataManager& sdm, const char* text, long value, int max) {
    std::vector<std::int16_t> out;
    const long n = value / 10;
    for (long i = 0; i < n && static_cast<int>(out.size()) < max; ++i) {
        const char* e = text + 10 * i;
        const int market = static_cast<std::uint8_t>(e[0]);
        if (market == 0 || market == 1) continue;
        char code[10] = {};
        std::memcpy(code, e + 1, 9);
        if (const InstrumentRecord* r = sdm.FindExtStock(market, code)) out.push_back(static_cast<std::int16_t>(r->position));
    }
    return out;
}

bool FrameUp() { return g_MainFrameReady.load() != 0 && g_pMainFrame.load() != nullptr; }

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(s[i])) != static_cast<unsigned char>(prefix[i])) return false;
    return true;
}

int AddRefreshJob(HWND window, UINT message, short option, unsigned long param, int value,
                  const std::vector<std::int16_t>& list, int mode, const char* code, const RefreshJobExtra* extra) {
    if (!g_pRefreshJobs) return 0;
    return g_pRefreshJobs->AddJob(window, message, static_cast<WPARAM>(option), static_cast<LPARAM>(param), value,
                                  list.data(), static_cast<int>(list.size()), mode, code, extra);
}

}  // namespace

std::string FormulaHostCode() { return S().code; }
int FormulaHostMarket() { return S().market; }
const std::vector<std::int16_t>& FormulaHostList14() { return S().list14; }
const std::vector<std::int16_t>& FormulaHostList39() { return S().list39; }
const std::vector<std::int16_t>& FormulaHostList59() { return S().list59; }
void ResetFormulaHostState() { S() = HostState{}; }

HWND FindHostTargetWindow(int kind) {
    if (kind == 1) {
        const auto& grid = GetFormulaHostHooks().firstGridView;
        return grid ? grid() : nullptr;
    }
    if (kind >= 2 && kind <= 5) return g_pMainFrame.load();
    return nullptr;
}

long FormulaHostCallback(const char* code, short market, const char* text, long value, short function, short option,
                         unsigned long param) {
    HostState& st = S();
    st.code = code ? std::string(code, strnlen(code, 23)) : std::string();
    st.market = market;
    st.list14.clear();
    const FormulaHostHooks& h = GetFormulaHostHooks();
    StockDataManager* sdm = g_pStockDataManager;
    const HWND frame = g_pMainFrame.load();

    switch (function) {
        case 14: {
            if (!text || value <= 0 || !sdm) return 0;
            st.list14 = ResolveList(*sdm, text, value, kHostListMax, false);
            if (frame && h.postHostCall) {
                std::vector<std::uint16_t> list(st.list14.begin(), st.list14.end());
                h.postHostCall(14, st.code.c_str(), market, list.data(), static_cast<int>(list.size()), 0);
            }
            return 1;
        }
        case 15: {
            const std::string link = Bytes(text, value);
            if (!FrameUp()) return 1;
            if (option == 2) {
                if (h.dispatchUrl) h.dispatchUrl(link, 2);
                return 1;
            }
            const bool tree = StartsWithNoCase(link, "HTTP://WWW.TREEID/") || StartsWithNoCase(link, "HTTP://TREEID/");
            if (!tree && h.tradeBarFullSize && h.tradeBarFullSize()) {
                ShowMessage(frame, kTextTradeFullScreen, MB_OK | MB_ICONEXCLAMATION);
                return 1;
            }
            if (h.dispatchUrl) h.dispatchUrl(link, 1);
            return 1;
        }
        case 17:
            CheckExportDayFile(market, st.code.c_str(), g_DataDate);
            return 1;
        case 19:
            if (h.log) h.log(Bytes(text, value));
            return 1;
        case 20:
            if (sdm) {
                sdm->LoadMarks();
                sdm->LoadExtMarks();
            }
            ReloadUserBlockLists();
            g_BlockChanged[0] = 1;
            if (frame) plat::PostMessage(frame, UM_BLOCKS_CHANGED, 0, 0);
            return 1;
        case 21: {
            if (option < 0 || option > 2) return 0;
            const int was = g_BlockChanged[option + 1];
            g_BlockChanged[option + 1] = 0;
            return was ? 1 : 0;
        }
        case 31: {
            const InstrumentRecord* r = sdm ? sdm->GetStockByCode(st.code.c_str(), market) : nullptr;
            if (!r) return 1;
            return BlockHolds(kZxgBlock, *r) ? 1 : 0;
        }
        case 32: {
            if (const InstrumentRecord* r = sdm ? sdm->GetStockByCode(st.code.c_str(), market) : nullptr)
                AddStocksToBlock(kZxgBlock, *r);
            for (int& f : g_BlockChanged) f = 1;
            return 1;
        }
        case 35:
            return (h.tradeBarFullSize && h.tradeBarFullSize()) ? 1 : 0;
        case 36:
            if (FrameUp() && h.notifyHomePageViews) h.notifyHomePageViews();
            return 1;
        case 37:
            if (HWND dlg = g_pConnectDlg.load()) plat::PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
            return 1;
        case 38:
            if (FrameUp()) plat::PostMessage(frame, WM_COMMAND, kCmdHostHomeRefresh, 0);
            return 1;
        case 39:
            if (!text || value <= 0 || !sdm) return 0;
            st.list39 = ResolveList(*sdm, text, value, kHostQuoteListMax, true);
            return st.list39.empty() ? 0 : 1;
        case 59:
            if (!text || value <= 0 || !sdm) return 0;
            st.list59 = ResolveExtList(*sdm, text, value, kHostQuoteListMax);
            return st.list59.empty() ? 0 : 1;
        case 40: {
            std::vector<std::int16_t> list;
            int kind = 0, mode = kJobModeReplaceable;
            if (option == 2 || param != 1) {
                if (sdm && text && value > 0) list = ResolveList(*sdm, text, value, kHostListMax, false);
            } else {
                list.assign(1, 0);
                kind = 5;
                mode = kJobModeReplaces;
            }
            AddRefreshJob(FindHostTargetWindow(option), kHostJobMessage40, option, param, kind, list, mode,
                          st.code.c_str(), nullptr);
            return 1;
        }
        case 41: {
            RefreshJobExtra extra{};
            extra.a = 2;
            extra.b = option == 1 ? 0xFFFFFFFFu : 0u;
            extra.c = 80;
            char digits[16] = {};
            if (option == 1) std::snprintf(digits, sizeof digits, "%lu", param);
            else if (option == 2)
                std::snprintf(digits, sizeof digits, "%c%lu", static_cast<char>((param / 100) % 100), param % 100);
            std::memcpy(extra.text3, digits, std::min(sizeof extra.text3 - 1, std::strlen(digits)));
            const std::vector<std::int16_t> list(1, 0);
            AddRefreshJob(frame, kHostJobMessage41, option, param, option == 2 ? 12 : 10, list, kJobModeReplaces,
                          nullptr, &extra);
            return 1;
        }
        case 42:
            if (!h.showGn) return 0;
            return h.showGn(option, param) != 0 ? 1 : 0;
        case 43: {
            std::vector<std::int16_t> list;
            if (sdm && text && value > 0) list = ResolveList(*sdm, text, value, kHostListMax, false);
            if (h.log) h.log("SWITCH_WTBKDATA,nCnt:" + std::to_string(list.size()));
            AddRefreshJob(frame, kHostJobMessage43, option, param, 0, list, kJobModeReplaces, st.code.c_str(),
                          nullptr);
            return 1;
        }
        case 50: {
            if (!FrameUp() || !sdm || !text || value <= 0) return 1;
            const std::vector<std::int16_t> list = ResolveList(*sdm, text, value, kHostListMax, false);
            if (!list.empty()) {
                g_RefreshIndexList = list;
                g_RefreshIndexCount = static_cast<int>(list.size());
                plat::SendMessage(frame, WM_COMMAND, kCmdRefreshQuotes, 0);
            }
            return 1;
        }
        case 53: {
            std::string all = Bytes(text, std::min<long>(value, 99));
            all = all.substr(0, strnlen(all.c_str(), all.size()));
            const std::size_t bar = all.find('|');
            const std::string key = bar == std::string::npos ? all : all.substr(0, bar);
            const std::string second = bar == std::string::npos ? std::string() : all.substr(bar + 1);
            if (h.featureHelp) h.featureHelp(key, second);
            return 1;
        }
        default:
            if (frame && h.postHostCall) h.postHostCall(function, st.code.c_str(), market, nullptr, 0, param);
            return 1;
    }
}

namespace {

template <class T>
T Read(const void* input, int inputLength, int at) {
    T v{};
    if (input && at >= 0 && at + static_cast<int>(sizeof v) <= inputLength)
        std::memcpy(&v, static_cast<const std::uint8_t*>(input) + at, sizeof v);
    return v;
}

std::string ReadText(const void* input, int inputLength, int at, int max) {
    if (!input || at >= inputLength) return {};
    const char* p = static_cast<const char*>(input) + at;
    const int room = std::min(max, inputLength - at);
    return std::string(p, strnlen(p, static_cast<std::size_t>(room)));
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

long FormulaRemoteCallback(int function, void* input, int inputLength, void* output, int& outputLength, long param) {
    const FormulaHostHooks& h = GetFormulaHostHooks();
    auto* out = static_cast<std::uint8_t*>(output);
    switch (function) {
        case 11: {
            std::uint32_t values[4];
            for (int i = 0; i < 4; ++i) values[i] = Read<std::uint32_t>(input, inputLength, 4 * i);
            std::uint8_t bytes[3];
            for (int i = 0; i < 3; ++i) bytes[i] = Read<std::uint8_t>(input, inputLength, 16 + i);
            std::uint8_t code[20] = {};
            std::uint8_t kind = 0;
            if (!h.pickStock || !out || !h.pickStock(values, bytes, code, &kind)) return 0;
            std::memset(out, 0, 64);
            outputLength = 64;
            std::memcpy(out, code, sizeof code);
            out[21] = kind;
            return 1;
        }
        case 12:
            INFO_CarryoutFunc(2, input, inputLength, output, outputLength, param);
            return 1;
        case 13: {
            // Three fields "a|b|c"; the link table they are looked up in has no entries.
            const std::string text = ReadText(input, inputLength, 0, inputLength);
            std::string fields[3];
            std::size_t at = 0;
            for (int i = 0; i < 3; ++i) {
                const std::size_t bar = i < 2 ? text.find('|', at) : std::string::npos;
                fields[i] = Trim(text.substr(std::min(at, text.size()), bar == std::string::npos ? std::string::npos : bar - at));
                at = bar == std::string::npos ? text.size() : bar + 1;
            }
            return 1;
        }
        case 14: {
            const auto length = Read<std::int32_t>(input, inputLength, 8);
            const std::string text = ReadText(input, inputLength, 12, 1800);
            INFO_PY_RemoteCall(Read<std::uint32_t>(input, inputLength, 0), Read<std::uint32_t>(input, inputLength, 4),
                               text.c_str(), std::clamp<int>(length, 0, static_cast<int>(text.size())),
                               Read<std::int32_t>(input, inputLength, 1812));
            return 1;
        }
        case 15:
            INFO_PY_GetRemoteCallResult(output, outputLength, 0);
            return 1;
        case 16: {
            const std::string text = ReadText(input, inputLength, 10, 7);
            INFO_PY_GetCJZXTitle(Read<std::uint32_t>(input, inputLength, 0), Read<std::uint32_t>(input, inputLength, 4),
                                 Read<char>(input, inputLength, 8), Read<char>(input, inputLength, 9), text.c_str(),
                                 Read<std::int32_t>(input, inputLength, 17), Read<std::int16_t>(input, inputLength, 25),
                                 Read<std::int16_t>(input, inputLength, 27), Read<std::int16_t>(input, inputLength, 29));
            return 1;
        }
        case 17:
            return INFO_PY_GetCJZXTitleResult(output, outputLength, 0);
        case 18:
            INFO_PY_GetCJZXContent(Read<std::uint32_t>(input, inputLength, 0), Read<std::uint32_t>(input, inputLength, 4),
                                   Read<std::int16_t>(input, inputLength, 8), Read<std::int16_t>(input, inputLength, 10),
                                   Read<std::int32_t>(input, inputLength, 12), Read<std::int32_t>(input, inputLength, 16),
                                   Read<std::int16_t>(input, inputLength, 20));
            return 1;
        case 19:
            return INFO_PY_GetCJZXContentResult(output);
        case 20: {
            if (!out) return 0;
            std::memset(out, 0, 278);
            const std::string text = ReadText(input, inputLength, 0, 20);
            const int max = std::min<std::uint32_t>(Read<std::uint32_t>(input, inputLength, 23), 8000);
            int hits = 0;
            if (h.spiritMatch)
                hits = h.spiritMatch(text, Read<std::int8_t>(input, inputLength, 21), Read<std::uint8_t>(input, inputLength, 22),
                                     max, out + 4);
            std::memcpy(out, &hits, 4);
            return 1;
        }
        case 21:
            if (!out) return 0;
            std::memset(out, 0, 278);
            if (h.spiritCandidates)
                h.spiritCandidates(out, out + 255, Read<std::uint32_t>(input, inputLength, 0),
                                   Read<std::uint32_t>(input, inputLength, 4));
            return 1;
        case 22:
            if (h.spiritHit)
                h.spiritHit(Read<std::uint16_t>(input, inputLength, 0), ReadText(input, inputLength, 2, 18));
            return 1;
        default:
            return 0;
    }
}

long InvestStockInfoCallback(const char* code, short market, char* name, float* price, float* prevClose) {
    if (name) {
        std::memset(name, 0, 17);
        if (code) std::memcpy(name, code, strnlen(code, 16));
    }
    StockDataManager* sdm = g_pStockDataManager;
    if (!sdm || !code) return 1;
    if (const InstrumentRecord* r = sdm->GetStockByCode(code, market)) {
        if (name) std::memcpy(name, r->name, sizeof r->name);
    }
    QuoteRecord q{};
    if (sdm->GetCurrentQuoteByCode(&q, code, market)) {
        if (price) *price = q.last;
        if (prevClose) *prevClose = q.prevClose;
    }
    return 1;
}

long MarqueeQuoteCallback(const char* code, short market, std::uint8_t* out) {
    if (!out) return 1;
    std::memset(out, 0, 22);
    StockDataManager* sdm = g_pStockDataManager;
    InstrumentRecord* r = (sdm && code) ? sdm->GetStockByCode(code, market) : nullptr;
    if (!r) return 1;
    QuoteRecord q{};
    sdm->GetCurrentQuote(r, &q);
    const auto decimals = static_cast<std::uint16_t>(GetPriceDecimals(r));
    const float volume = static_cast<float>(q.volume);
    std::memcpy(out, &decimals, 2);
    std::memcpy(out + 2, &q.last, 4);
    std::memcpy(out + 6, &q.prevClose, 4);
    std::memcpy(out + 10, &volume, 4);
    if ((r->market == 0 || r->market == 1) && !IsIndexStock(r)) {
        if (r->floatShares > 1.0f) {
            const float turnover = r->lotSize * volume / (r->floatShares * 100.0f);
            std::memcpy(out + 14, &turnover, 4);
        }
        const int minute = GetCurrentMinuteIndex(r->market == 0 ? &g_SessionTimesSZ : &g_SessionTimesSH);
        const auto base = static_cast<float>(GetMinuteVolumeBase(r));
        if (minute > 0 && base > 0 && volume > 0) {
            const float ratio = volume / static_cast<float>(minute) / base;
            std::memcpy(out + 18, &ratio, 4);
        }
    }
    return 1;
}
