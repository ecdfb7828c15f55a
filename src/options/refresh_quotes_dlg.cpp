/*
 * Fetches a list of instruments batch by batch, with one request outstanding at a time. NextBatch
 * packs the keys, and Send gives the request a new id and starts the watchdog. The reply comes
 * back as UM_REPLY_ARRIVED; OnReply decodes it and calls NextBatch again, until nothing is left to
 * ask and Finish ends the dialog. Modes 0 and 1 walk the list twice, first for the main host and
 * then for the extended one, while the other modes make just the first pass.
 */
#include "options/refresh_quotes_dlg.h"

#include <algorithm>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/login_session.h"
#include "comm/refresh_jobs.h"
#include "comm/reply_decoders.h"
#include "comm/request_ids.h"
#include "comm/wire.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/stock_kinds.h"
#include "platform/ctl_basic.h"

namespace {

constexpr int kTagQuotes = 136;
std::function<void(plat::Window*)> g_ReceiverHook;

plat::DialogTemplate RefreshTemplate() {
    plat::DialogTemplate t;
    t.caption = "刷新行情";
    t.size = plat::Size{300, 96};
    t.AddStatic(0xFFFF, "正在刷新行情,请稍候...", plat::Rect{12, 12, 288, 30});
    t.AddProgress(kRefreshQuotesProgressId, plat::Rect{12, 36, 288, 54});
    t.AddButton(IDCANCEL, "取消", plat::Rect{210, 64, 288, 88});
    return t;
}

bool Extended(int index) { return index >= StockDataManager::kExtBase; }

}  // namespace

void RefreshQuotesDlg::SetReceiverHook(std::function<void(plat::Window*)> hook) { g_ReceiverHook = std::move(hook); }

RefreshQuotesDlg::RefreshQuotesDlg(int mode, std::vector<std::int16_t> indexes, plat::Window* parent)
    : plat::Dialog(RefreshTemplate(), parent), mode_(mode), indexes_(std::move(indexes)) {}

BOOL RefreshQuotesDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // The hook is set before the first request goes out, so that its reply already has a window to
    // reach.
    if (g_ReceiverHook) g_ReceiverHook(this);
    if (auto* p = ItemAs<plat::Progress>(kRefreshQuotesProgressId))
        p->SetRange(0, std::max(1, static_cast<int>(indexes_.size())));
    NextBatch();
    return TRUE;
}

// The id and tag go into the globals before send() runs, and seqId_ keeps a copy for OnReply to
// compare. The callback runs inside this call, which is why callers may capture their stack
// buffers by reference.
bool RefreshQuotesDlg::Send(const std::function<int()>& send) {
    g_RequestSeqId = NextRequestId(&seqCounter_, kRefreshQuotesSeqKind);
    seqId_ = g_RequestSeqId;
    g_RequestTag = static_cast<std::uint16_t>(kTagQuotes);
    if (!g_pRequestBuffer || send() != 1) return false;
    ++sent_;
    waiting_ = true;
    SetTimer(kWatchdogTimer, kWatchdogMs);
    return true;
}

void RefreshQuotesDlg::NextBatch() {
    StockDataManager* store = g_pStockDataManager;
    RequestBuffer* rb = g_pRequestBuffer;
    const int count = static_cast<int>(indexes_.size());
    const bool quotes = mode_ == 0 || mode_ == 1;
    while (store != nullptr && rb != nullptr && position_ < count) {
        if (phase_ == 0) {
            // The exchanges' instruments from the main host: quotes, or the order
            // statistics of the market-refresh steps.
            std::uint8_t keys[kRefreshQuotesBatch * 11] = {};
            int n = 0;
            while (position_ < count && n < kRefreshQuotesBatch) {
                const int index = indexes_[static_cast<std::size_t>(position_++)];
                // Skipped entries move position_ but take no slot, so one batch can span more than
                // 80 list entries.
                if (Extended(index)) continue;
                const InstrumentRecord* r = store->GetStockByIndex(index);
                if (r == nullptr || IsLocalStock(r) || store->IsExtStock(r)) continue;
                if (!quotes && (r->market > 1 || IsIndexStock(r))) continue;
                // A key is the market byte and six code bytes; the 11-byte form leaves its last
                // four bytes zero. With 7-byte keys the third one (n = 2) starts at byte 14.
                const int size = quotes ? 7 : 11;
                keys[n * size] = r->market;
                std::memcpy(keys + n * size + 1, r->code, 6);
                ++n;
            }
            // The pass is switched before the last main-host batch is sent, so phase_ can already
            // be 1 while that reply is awaited.
            if (position_ >= count && quotes) {
                phase_ = 1;
                position_ = 0;
            }
            if (n > 0 && g_MainHostOnline) {
                if (quotes) {
                    if (Send([&] { return rb->ReqQuotesByList(keys, n); })) return;
                } else {
                    const int code = mode_ == 2 ? 1390 : 1395;
                    if (Send([&] { return rb->SendStockList(keys, n, code, 11); })) return;
                }
                break;
            }
            // Reached when the batch is empty or the main host is offline. position_ has moved on
            // or the pass has changed, so the loop still comes to an end.
            continue;
        }
        std::uint8_t keys[kRefreshQuotesBatch * 10] = {};
        int n = 0;
        while (position_ < count && n < kRefreshQuotesBatch) {
            const int index = indexes_[static_cast<std::size_t>(position_++)];
            if (!Extended(index)) continue;
            // n grows only when a record was found, which leaves no gap between keys.
            if (const InstrumentRecord* r = store->GetStockByIndex(index)) MakeExtListKey(r, keys + n * 10), ++n;
        }
        if (n > 0 && g_ExtHostOnline.load()) {
            if (Send([&] { return rb->ExtReqQuoteList(keys, n, 1); })) return;
            break;
        }
    }
    Finish(IDOK);
}

void RefreshQuotesDlg::OnReply(int connection) {
    if (!waiting_ || (connection != 0 && connection != 1)) return;
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(connection));
    // A late answer to an earlier request fails this test and leaves the wait and its watchdog as
    // they are.
    if (h.seqId != seqId_ || h.tag != kTagQuotes) return;
    waiting_ = false;
    KillTimer(kWatchdogTimer);
    ++received_;
    // The decoder is chosen by connection, not by phase_, because phase_ may already have moved to
    // the second pass.
    if (connection == 1) {
        DecodeExtQuoteRows(nullptr, kRefreshQuotesBatch);
    } else if (mode_ == 0 || mode_ == 1) {
        std::vector<ListQuoteRow> rows(kRefreshQuotesBatch);
        DecodeQuoteRows(rows.data(), kRefreshQuotesBatch);
    } else {
        DecodeStockListData(mode_ == 2 ? 1390 : 1395, nullptr, 0);
    }
    if (auto* p = ItemAs<plat::Progress>(kRefreshQuotesProgressId))
        p->SetPos(phase_ == 0 ? position_ : static_cast<int>(indexes_.size()));
    NextBatch();
}

// Clearing waiting_ makes OnReply ignore whatever arrives after the dialog was told to end.
void RefreshQuotesDlg::Finish(INT_PTR result) {
    KillTimer(kWatchdogTimer);
    waiting_ = false;
    EndDialog(result);
}

void RefreshQuotesDlg::OnTimer(UINT_PTR id) {
    // A reply that never comes ends the dialog rather than holding the user.
    if (id == kWatchdogTimer) Finish(IDCANCEL);
}

LRESULT RefreshQuotesDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == UM_REPLY_ARRIVED) {
        OnReply(static_cast<int>(wp));
        return 0;
    }
    // Also covers a close that did not pass through Finish: the hook must not keep pointing at a
    // destroyed window.
    if (msg == WM_DESTROY) {
        KillTimer(kWatchdogTimer);
        if (g_ReceiverHook) g_ReceiverHook(nullptr);
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}
