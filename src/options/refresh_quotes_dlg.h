#pragma once
// The visible 刷新行情 dialog: it fetches the quotes (or the order statistics)
// of a list of instruments in batches, shows how far it got and ends itself when
// the last batch is in. While its window exists it is the reply window of
// request kind 13. UI thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/dialog.h"

// Modes: 0 the whole market, 1 the sender's list, 2 order summaries, 3 and 4
// order statistics of the market-refresh steps.
inline constexpr int kRefreshModeMarket = 0, kRefreshModeList = 1;
inline constexpr int kRefreshQuotesSeqKind = 13;
inline constexpr int kRefreshQuotesBatch = 80;
inline constexpr UINT kRefreshQuotesProgressId = 1001;

class RefreshQuotesDlg : public plat::Dialog {
public:
    static constexpr UINT kWatchdogTimer = 1;
    static constexpr UINT kWatchdogMs = 20000;

    RefreshQuotesDlg(int mode, std::vector<std::int16_t> indexes, plat::Window* parent = nullptr);

    int Mode() const { return mode_; }
    const std::vector<std::int16_t>& Indexes() const { return indexes_; }
    // Requests sent and replies taken so far.
    int Sent() const { return sent_; }
    int Received() const { return received_; }
    std::uint16_t RequestId() const { return seqId_; }

    // The window takes the replies of kind 13 while it exists (the frame's
    // router); called with the window, then with null when it goes.
    static void SetReceiverHook(std::function<void(plat::Window*)> hook);

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void NextBatch();
    bool Send(const std::function<int()>& send);
    void OnReply(int connection);
    void Finish(INT_PTR result);

    int mode_ = 0;
    std::vector<std::int16_t> indexes_;
    int position_ = 0;
    int phase_ = 0;  // 0 the main host's instruments, 1 the extended ones
    bool waiting_ = false;
    std::uint16_t seqCounter_ = 0;
    std::uint16_t seqId_ = 0;
    int sent_ = 0;
    int received_ = 0;
};
