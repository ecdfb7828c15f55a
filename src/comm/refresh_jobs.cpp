#include "comm/refresh_jobs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/login_session.h"
#include "comm/reply_decoders.h"
#include "comm/request_ids.h"
#include "comm/wire.h"
#include "core/data_hooks.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "libs/gear/md5.h"
#include "platform/eventloop.h"
#include "platform/paths.h"
#include "platform/thread.h"

std::mutex g_RefreshJobLock;
int g_RefreshCategoryFiles = 0;
ModuleQueryResult g_ModuleQueryResults[kModuleQueryKinds];
RefreshJobTable* g_pRefreshJobs = nullptr;
RefreshHqDlg* g_pRefreshHqDlg = nullptr;
int g_MarketRefreshTime = 0;
int g_MarketRefreshTime2 = 0;
std::vector<std::int16_t> g_RefreshIndexList;
int g_RefreshIndexCount = 0;
int g_RefreshDialogBusy = 0;
int g_ClientState = 5;

// ---------------------------------------------------------------------------
// Services

namespace {

RefreshServices WithDefaults(RefreshServices s) {
    if (!s.orderFlowEligible) {
        // Until the quote panels register theirs: shares and funds, never indexes.
        s.orderFlowEligible = [](const InstrumentRecord* r) {
            if (!r || r->market > 1 || IsIndexStock(r)) return false;
            return IsEquityCode(r->market, r->code) || IsETF(r);
        };
    }
    if (!s.fileWriteFailed) {
        s.fileWriteFailed = [](const std::string& localName, const std::string& reason) {
            const std::string text = "文件" + localName + "更新失败: " + reason;
            ShowMessage(g_pMainFrame.load(), text.c_str(), MB_OK | MB_ICONEXCLAMATION);
        };
    }
    return s;
}

RefreshServices& Services() {
    static RefreshServices s = WithDefaults({});
    return s;
}

void CopyText(char* dst, std::size_t size, const char* src) {
    std::memset(dst, 0, size);
    if (src) std::memcpy(dst, src, strnlen(src, size - 1));
}

}  // namespace

void SetRefreshServices(RefreshServices services) { Services() = WithDefaults(std::move(services)); }
const RefreshServices& GetRefreshServices() { return Services(); }

// ---------------------------------------------------------------------------
// The job table

int RefreshJobTable::AddJob(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int kind,
                            const std::int16_t* indexes, int count, int mode, const char* code,
                            const RefreshJobExtra* extra) {
    if (count < 1 || !indexes || !g_MainHostOnline) return 0;
    if (kind == kJobCategoryFile && !g_RefreshCategoryFiles) return 0;
    std::lock_guard<std::mutex> lock(g_RefreshJobLock);
    if (static_cast<int>(slots_.size()) >= kRefreshMaxJobs) return 0;
    std::erase_if(slots_, [&](const RefreshJobSlot& s) {
        return s.mode == kJobModeReplaceable || (mode == kJobModeReplaces && s.kind == kind);
    });
    RefreshJobSlot slot;
    slot.window = window;
    slot.message = message;
    slot.wParam = wParam;
    slot.lParam = lParam;
    slot.kind = kind;
    CopyText(slot.code, sizeof slot.code, code);
    if (extra) slot.extra = *extra;
    slot.mode = mode;
    slot.indexes.assign(indexes, indexes + count);
    slots_.push_back(std::move(slot));
    return 1;
}

int RefreshJobTable::TakeJob(RefreshJobSlot* out) {
    std::lock_guard<std::mutex> lock(g_RefreshJobLock);
    if (slots_.empty() || !out) return 0;
    *out = std::move(slots_.front());
    slots_.erase(slots_.begin());
    return 1;
}

int RefreshJobTable::Count() const {
    std::lock_guard<std::mutex> lock(g_RefreshJobLock);
    return static_cast<int>(slots_.size());
}

std::vector<RefreshJobSlot> RefreshJobTable::Snapshot() const {
    std::lock_guard<std::mutex> lock(g_RefreshJobLock);
    return slots_;
}

void RefreshJobTable::Clear() {
    std::lock_guard<std::mutex> lock(g_RefreshJobLock);
    slots_.clear();
}

// ---------------------------------------------------------------------------
// The worker

namespace {

plat::DialogTemplate WorkerTemplate() {
    plat::DialogTemplate t;
    t.caption = "刷新行情";
    t.style = WS_POPUP | WS_CAPTION;  // never shown
    t.size = plat::Size{200, 60};
    return t;
}

bool IsExtendedIndex(int index) { return index >= StockDataManager::kExtBase; }

// Seconds of day the statistics decoder stamps the order statistics with.
int StatsClock() { return std::max(0, GetNowSeconds() - 21600); }

std::uint16_t GetU16At(const InstrumentRecord* r, std::size_t offset) {
    std::uint16_t v = 0;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(r) + offset, sizeof v);
    return v;
}

}  // namespace

RefreshHqDlg::RefreshHqDlg(RefreshJobTable* table) : plat::Dialog(WorkerTemplate()), table_(table) {}

RefreshHqDlg::~RefreshHqDlg() {
    if (g_pRefreshHqDlg == this) g_pRefreshHqDlg = nullptr;
}

BOOL RefreshHqDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    plat::SetTimer(hwnd(), kTickTimer, kRefreshTickMs);
    return TRUE;
}

void RefreshHqDlg::OnTimer(UINT_PTR id) {
    if (id == kTickTimer) {
        Tick();
    } else if (id == kWatchdogTimer) {
        // No reply for 20 seconds: the job is dropped without its message.
        DataLog("刷新任务超时, 任务已放弃");
        Drop();
    }
}

LRESULT RefreshHqDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == UM_REPLY_ARRIVED) {
        OnReply(static_cast<int>(wp));
        return 0;
    }
    if (msg == WM_DESTROY) {
        plat::KillTimer(hwnd(), kTickTimer);
        plat::KillTimer(hwnd(), kWatchdogTimer);
        buffer_ = {};
        if (g_pRefreshHqDlg == this) g_pRefreshHqDlg = nullptr;
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}

void RefreshHqDlg::Tick() {
    if (g_MainHostOnline) {
        if (!busy_ && table_ && table_->TakeJob(&job_)) StartJob();
    } else if (busy_) {
        Drop();  // the link is gone: the job goes with it
    }
}

void RefreshHqDlg::Drop() {
    plat::KillTimer(hwnd(), kWatchdogTimer);
    busy_ = false;
    buffer_ = {};
}

void RefreshHqDlg::Complete() {
    plat::KillTimer(hwnd(), kWatchdogTimer);
    busy_ = false;
    buffer_ = {};
    if (job_.window) plat::PostMessage(job_.window, job_.message, job_.wParam, job_.lParam);
}

bool RefreshHqDlg::SendWith(int tag, const std::function<int()>& send) {
    g_RequestSeqId = NextRequestId(&seqCounter_, kRefreshSeqKind);
    seqId_ = g_RequestSeqId;
    g_RequestTag = static_cast<std::uint16_t>(tag);
    if (!g_pRequestBuffer || send() != 1) {
        Drop();
        return false;
    }
    plat::SetTimer(hwnd(), kWatchdogTimer, kRefreshWatchdogMs);
    return true;
}

bool RefreshHqDlg::NameFiles() {
    char name[64];
    if (job_.kind == kJobCategoryFile) {
        std::snprintf(name, sizeof name, "cw%s.xml", job_.code);
        if (!job_.code[0] || !plat::IsPlainChildName(name)) return false;
        remoteName_ = std::string("cw/") + name;
        localName_ = std::string("cw_cache/") + name;
        return true;
    }
    if (job_.indexes.empty() || !g_pStockDataManager) return false;
    const InstrumentRecord* r = g_pStockDataManager->GetStockByIndex(job_.indexes[0]);
    if (!r) return false;
    char code[sizeof r->code + 1] = {};
    std::memcpy(code, r->code, sizeof r->code);
    std::snprintf(name, sizeof name, "sd_%d_%s.xml", r->market, code);
    if (!code[0] || !plat::IsPlainChildName(name)) return false;
    remoteName_ = std::string("sd/") + name;
    localName_ = std::string("sd_cache/") + name;
    return true;
}

void RefreshHqDlg::StartJob() {
    busy_ = true;
    phase_ = 0;
    position_ = 0;
    expected_ = received_ = 0;
    buffer_ = {};
    RequestBuffer* rb = g_pRequestBuffer;
    const RefreshJobExtra& x = job_.extra;
    const int kind = job_.kind;
    if (kind == kJobCategoryFile || kind == kJobInstrumentFile) {
        if (!NameFiles()) {
            DataLog(std::string("刷新任务的文件名不合法: ") + job_.code);
            Drop();
            return;
        }
        SendWith(kRefreshTagFileInfo, [&] { return rb->ReqFileInfo(remoteName_.c_str()); });
    } else if (kind >= kJobModuleFirst && kind <= kJobModuleLastMain) {
        SendWith(kRefreshTagModule,
                 [&] { return rb->ReqModuleQuery(x.a, x.b, x.c, x.d, x.text1, x.text2, x.text3); });
    } else if (kind > kJobModuleLastMain && kind <= kJobModuleLast) {
        SendWith(kRefreshTagModule,
                 [&] { return rb->ExtReqModuleQuery(x.a, x.b, x.c, x.d, x.text1, x.text2, x.text3); });
    } else {
        NextBatch();
    }
}

void RefreshHqDlg::NextBatch() {
    StockDataManager* store = g_pStockDataManager;
    const int count = static_cast<int>(job_.indexes.size());
    if (!store) {
        Complete();
        return;
    }
    if (job_.kind == kJobQuotes) {
        if (phase_ == 0) {
            std::uint8_t keys[kRefreshBatch * 7] = {};
            int n = 0;
            while (position_ < count && n < kRefreshBatch) {
                const int index = job_.indexes[static_cast<std::size_t>(position_++)];
                if (IsExtendedIndex(index)) continue;
                const InstrumentRecord* r = store->GetStockByIndex(index);
                if (!r || IsLocalStock(r) || store->IsExtStock(r)) continue;
                keys[n * 7] = r->market;
                std::memcpy(keys + n * 7 + 1, r->code, 6);
                ++n;
            }
            if (position_ >= count) {
                phase_ = 1;
                position_ = 0;
            }
            if (n > 0 && g_MainHostOnline) {
                RequestBuffer* rb = g_pRequestBuffer;
                SendWith(kRefreshTagQuotes, [&] { return rb->ReqQuotesByList(keys, n); });
                return;
            }
            if (phase_ == 0) {  // a batch without exchange instruments: go on
                NextBatch();
                return;
            }
        }
        if (phase_ == 1) {
            std::uint8_t keys[kRefreshBatch * 10] = {};
            int n = 0;
            while (position_ < count && n < kRefreshBatch) {
                const int index = job_.indexes[static_cast<std::size_t>(position_++)];
                if (!IsExtendedIndex(index)) continue;
                const InstrumentRecord* r = store->GetStockByIndex(index);
                if (!r) continue;
                MakeExtListKey(r, keys + n * 10);
                ++n;
            }
            if (position_ >= count) phase_ = 2;
            if (n > 0 && g_ExtHostOnline.load()) {
                RequestBuffer* rb = g_pRequestBuffer;
                SendWith(kRefreshTagQuotes, [&] { return rb->ExtReqQuoteList(keys, n, 1); });
                return;
            }
            if (phase_ == 1) {
                NextBatch();
                return;
            }
        }
        Complete();
        return;
    }
    // Kinds 2 and 3: order statistics older than 30 seconds.
    const bool summaries = job_.kind == kJobOrderSummaries;
    std::uint8_t entries[kRefreshBatch * 11] = {};
    int n = 0;
    const int now = StatsClock();
    const auto& eligible = Services().orderFlowEligible;
    while (g_HostNewProtocol && position_ < count && n < kRefreshBatch) {
        const int index = job_.indexes[static_cast<std::size_t>(position_++)];
        if (IsExtendedIndex(index)) continue;
        const InstrumentRecord* r = store->GetStockByIndex(index);
        if (!r || r->market > 1 || !eligible(r)) continue;
        const int stamp = GetU16At(r, summaries ? 212 : 214);
        if (now - stamp <= kRefreshStatsMaxAge) continue;
        OrderStatSummary summary{};
        OrderStatRecord stats{};
        store->GetOrderStats(r, &summary, &stats);
        std::uint32_t statStamp = 0;
        // The host compares the stamp of what we hold: the summary's first word,
        // the record's second field.
        if (summaries) std::memcpy(&statStamp, summary.bytes, 4);
        else std::memcpy(&statStamp, reinterpret_cast<const std::uint8_t*>(&stats) + 2, 4);
        std::uint8_t* e = entries + n * 11;
        e[0] = r->market;
        std::memcpy(e + 1, r->code, 6);
        std::memcpy(e + 7, &statStamp, 4);
        ++n;
    }
    if (n > 0 && g_MainHostOnline) {
        RequestBuffer* rb = g_pRequestBuffer;
        const int code = summaries ? 1390 : 1395;
        SendWith(kRefreshTagQuotes, [&] { return rb->SendStockList(entries, n, code, 11); });
        return;
    }
    Complete();
}

void RefreshHqDlg::OnReply(int connection) {
    if (!busy_ || (connection != 0 && connection != 1)) return;
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(connection));
    if (h.seqId != seqId_) return;
    const int tag = h.tag;
    const bool mine = connection == 0 ? (tag >= kRefreshTagFileInfo && tag <= kRefreshTagSpare) ||
                                            tag == kRefreshTagQuotes
                                      : tag == kRefreshTagModule || tag == kRefreshTagQuotes;
    if (!mine) return;
    plat::KillTimer(hwnd(), kWatchdogTimer);
    const int kind = job_.kind;
    if (kind == kJobQuotes) {
        if (connection == 1) {
            DecodeExtQuoteRows(nullptr, kRefreshBatch);
        } else {
            std::vector<ListQuoteRow> rows(kRefreshBatch);
            DecodeQuoteRows(rows.data(), kRefreshBatch);
        }
        plat::Sleep(5);
        NextBatch();
        return;
    }
    if (kind == kJobOrderSummaries || kind == kJobOrderStats) {
        DecodeStockListData(kind == kJobOrderSummaries ? 1390 : 1395, nullptr, 0);
        plat::Sleep(5);
        NextBatch();
        return;
    }
    if (kind == kJobCategoryFile || kind == kJobInstrumentFile) {
        if (connection != 0) return;
        if (tag == kRefreshTagFileInfo) {
            std::uint8_t flag = 0;
            char md5[gear::kMd5TextSize] = {};
            const std::uint32_t length = DecodeFileInfo(&flag, md5);
            OnFileInfo(length, flag == 1 && md5[0], md5);
        } else if (tag == kRefreshTagFilePiece) {
            std::vector<std::uint8_t> piece(kRefreshPieceSize + 1);
            const std::uint32_t n = DecodeFilePiece(piece.data(), piece.size());
            OnFilePiece(piece.data(), n);
        }
        return;
    }
    if (kind >= kJobModuleFirst && kind <= kJobModuleLast && tag == kRefreshTagModule) {
        const bool ext = kind > kJobModuleLastMain;
        if (ext != (connection == 1)) return;
        ModuleQueryResult& res = g_ModuleQueryResults[kind - kJobModuleFirst];
        int total = 0;
        res.count = ext ? DecodeExtModuleQuery(res.records, kModuleQueryRecords, &total)
                        : DecodeModuleQuery(res.records, kModuleQueryRecords, &total);
        res.total = total;
        Complete();
    }
}

void RefreshHqDlg::OnFileInfo(std::uint32_t length, bool hasMd5, const char* md5) {
    if (length == 0 || length > 0x7fffffffu) {
        Complete();  // the host has no such file
        return;
    }
    if (length > kRefreshMaxFileSize) {
        lastWriteError_ = "announced size too large";
        DataLog("刷新任务: 主站文件" + remoteName_ + "过大, 未下载");
        GetRefreshServices().fileWriteFailed(localName_, "文件过大");
        Drop();
        return;
    }
    const std::string path = plat::JoinPath(g_HomePath, localName_);
    const std::string existing = plat::ResolveExisting(path);
    if (!existing.empty() && plat::FileSize(existing) == static_cast<std::int64_t>(length)) {
        bool current = !hasMd5;
        if (!current) {
            std::string bytes;
            if (plat::ReadWholeFile(existing, bytes)) current = gear::MD5_Buffer(bytes.data(), bytes.size()) == md5;
        }
        if (current) {
            Complete();
            return;
        }
    }
    expected_ = length;
    received_ = 0;
    buffer_.assign(static_cast<std::size_t>(length), 0);
    RequestBuffer* rb = g_pRequestBuffer;
    SendWith(kRefreshTagFilePiece, [&] { return rb->ReqFilePiece(remoteName_.c_str(), 0); });
}

void RefreshHqDlg::OnFilePiece(const std::uint8_t* piece, std::uint32_t length) {
    if (buffer_.size() != expected_ || expected_ == 0) {
        Drop();
        return;
    }
    if (length > expected_ - received_) {
        lastWriteError_ = "piece beyond the announced size";
        DataLog("刷新任务: 主站文件" + remoteName_ + "的数据超过其长度, 已放弃");
        GetRefreshServices().fileWriteFailed(localName_, "数据长度不符");
        Drop();
        return;
    }
    std::memcpy(buffer_.data() + received_, piece, length);
    received_ += length;
    if (length == kRefreshPieceSize) {
        RequestBuffer* rb = g_pRequestBuffer;
        SendWith(kRefreshTagFilePiece, [&] { return rb->ReqFilePiece(remoteName_.c_str(), received_); });
        return;
    }
    FinishFile();
}

void RefreshHqDlg::FinishFile() {
    std::string error;
    bool ok = received_ == expected_;
    if (!ok) error = "数据不完整";
    const std::string path = plat::JoinPath(g_HomePath, localName_);
    if (ok) {
        plat::CreateFolders(plat::FolderOf(path));
        const std::string_view bytes(reinterpret_cast<const char*>(buffer_.data()), buffer_.size());
        ok = plat::WriteFileReplace(plat::ResolveForCreate(path), bytes, &error);
    }
    if (ok) {
        lastWriteError_.clear();
        Complete();
        return;
    }
    // The old file stays; the job ends without telling its window it is current.
    lastWriteError_ = error.empty() ? "write failed" : error;
    DataLog("刷新任务: 文件" + localName_ + "写入失败: " + lastWriteError_);
    GetRefreshServices().fileWriteFailed(localName_, lastWriteError_);
    Drop();
}

RefreshHqDlg* CreateRefreshHqDlg(RefreshJobTable* table, plat::Window* owner) {
    DestroyRefreshHqDlg();
    auto* dlg = new RefreshHqDlg(table);
    if (!dlg->CreateModeless(owner)) {
        delete dlg;
        return nullptr;
    }
    g_pRefreshHqDlg = dlg;
    return dlg;
}

void DestroyRefreshHqDlg() {
    RefreshHqDlg* dlg = g_pRefreshHqDlg;
    if (!dlg) return;
    g_pRefreshHqDlg = nullptr;
    if (dlg->hwnd()) dlg->DestroyWindow();
    delete dlg;
}

// ---------------------------------------------------------------------------
// Whole-market refresh

namespace {

int AdjustedSeconds() {
    plat::SystemTime t;
    GetAdjustedLocalTime(t);
    return t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
}

// The tests every whole-market refresh makes before it looks at the clock.
bool MayRefresh(int last, bool force, bool clientState) {
    if (!g_MainHostOnline) return false;
    if (force) return true;
    if (g_CodeTablesStale && last != 0) return false;
    if (last > 900 * 60 && last < 86400) return false;  // already refreshed after the close
    if (clientState && g_ClientState != 5) return false;
    return true;
}

std::vector<std::int16_t> ExchangeIndexes(bool withExtended) {
    std::vector<std::int16_t> list;
    StockDataManager* store = g_pStockDataManager;
    if (!store) return list;
    const int n = store->GetCount(0) + store->GetCount(1);
    for (int i = 0; i < n && i < StockDataManager::kExtBase; ++i) list.push_back(static_cast<std::int16_t>(i));
    if (withExtended) {
        for (int i = 0; i < store->GetExtCount() && StockDataManager::kExtBase + i <= 32767; ++i)
            list.push_back(static_cast<std::int16_t>(StockDataManager::kExtBase + i));
    }
    return list;
}

void Publish(std::vector<std::int16_t> list) {
    g_RefreshIndexList = std::move(list);
    g_RefreshIndexCount = static_cast<int>(g_RefreshIndexList.size());
}

}  // namespace

int RefreshMarketQuotes(int minSeconds, int force) {
    if (!MayRefresh(g_MarketRefreshTime, force != 0, true)) return 0;
    const int now = AdjustedSeconds();
    if (now <= g_MarketRefreshTime + minSeconds) return 0;
    g_MarketRefreshTime = now;
    Publish(ExchangeIndexes(force && g_ExtHostOnline.load()));
    if (g_RefreshIndexCount < 1) return 0;
    plat::SendMessage(g_pMainFrame.load(), WM_COMMAND, kCmdRefreshQuotes, 0);
    return 1;
}

int QueueMarketRefreshJob(int minSeconds, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!MayRefresh(g_MarketRefreshTime, false, false) || !g_pRefreshJobs) return 0;
    const int now = AdjustedSeconds();
    if (now <= g_MarketRefreshTime + minSeconds) return 0;
    const std::vector<std::int16_t> list = ExchangeIndexes(false);
    if (!g_pRefreshJobs->AddJob(window, message, wParam, lParam, kJobQuotes, list.data(),
                                static_cast<int>(list.size()), kJobModeNormal, nullptr, nullptr))
        return 0;
    g_MarketRefreshTime = now;
    return 1;
}

int RefreshMarketQuotesEx(int minSeconds) {
    if (!MayRefresh(g_MarketRefreshTime2, false, true) || g_RefreshDialogBusy) return 0;
    const int now = AdjustedSeconds();
    if (now <= g_MarketRefreshTime2 + minSeconds) return 0;
    g_MarketRefreshTime2 = now;
    Publish(ExchangeIndexes(false));
    if (g_RefreshIndexCount < 1) return 0;
    plat::SendMessage(g_pMainFrame.load(), UM_MARKET_REFRESH_STEP, 2, 0);
    plat::SendMessage(g_pMainFrame.load(), UM_MARKET_REFRESH_STEP, 3, 0);
    return 1;
}

int QueueMarketRefreshJobsEx(int minSeconds, HWND window, UINT message2, UINT message3, WPARAM wParam,
                             LPARAM lParam) {
    if (!MayRefresh(g_MarketRefreshTime2, false, false) || !g_pRefreshJobs) return 0;
    const int now = AdjustedSeconds();
    if (now <= g_MarketRefreshTime2 + minSeconds) return 0;
    const std::vector<std::int16_t> list = ExchangeIndexes(false);
    const int n = static_cast<int>(list.size());
    const int a = g_pRefreshJobs->AddJob(window, message2, wParam, lParam, kJobOrderSummaries, list.data(), n,
                                         kJobModeNormal, nullptr, nullptr);
    const int b = g_pRefreshJobs->AddJob(window, message3, wParam, lParam, kJobOrderStats, list.data(), n,
                                         kJobModeNormal, nullptr, nullptr);
    if (!a || !b) return 0;
    g_MarketRefreshTime2 = now;
    return 1;
}

int RefreshMarketStats() {
    if (!g_MainHostOnline || g_RefreshDialogBusy) return 0;
    Publish(ExchangeIndexes(false));
    if (g_RefreshIndexCount < 1) return 0;
    plat::SendMessage(g_pMainFrame.load(), UM_MARKET_REFRESH_STEP, 4, 0);
    return 1;
}

void ResetMarketRefreshState() {
    g_MarketRefreshTime = 0;
    g_MarketRefreshTime2 = 0;
    g_RefreshIndexList.clear();
    g_RefreshIndexCount = 0;
    g_RefreshDialogBusy = 0;
    g_ClientState = 5;
    std::memset(g_ModuleQueryResults, 0, sizeof g_ModuleQueryResults);
}
