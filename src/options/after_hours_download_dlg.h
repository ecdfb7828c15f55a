#pragma once
// The 盘后数据下载 dialog: fetches the day bars (and, when chosen, the 5-minute
// bars) of every instrument of the two exchanges from the main host, and the
// day bars of the extended markets from their host while it is online, one
// instrument after the other, and merges them into the local bar files. While
// its window exists it is the reply window of request kind 14. The requests go
// out one at a time and each reply drives the next, so the UI thread never
// waits; a cancel stops after the reply in hand, and every file already
// written stays as written.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"

struct InstrumentRecord;

inline constexpr int kAfterHoursSeqKind = 14;
// A dialog's tag: its requests go out at once, not through the units' queue.
inline constexpr std::uint16_t kAfterHoursTag = 140;

class AfterHoursDownloadDlg : public plat::Dialog {
public:
    static constexpr UINT kDayCheckId = 1001, kMinuteCheckId = 1002, kDayStartId = 1003, kMinuteStartId = 1004,
                          kEndTextId = 1005, kStatusId = 1006, kProgressId = 1007, kStartId = 1008,
                          kExtDayCheckId = 1009, kExtStartId = 1010;
    static constexpr UINT kWatchdogTimer = 1;
    static constexpr UINT kWatchdogMs = 30000;

    // startAtOnce: the download starts with the defaults as the dialog opens and
    // the dialog ends itself (IDOK) when it is through.
    explicit AfterHoursDownloadDlg(plat::Window* parent = nullptr, bool startAtOnce = false);

    bool Running() const { return running_; }
    // Steps (an instrument and a kind of bars) done and in all.
    int Done() const { return done_; }
    int Total() const { return static_cast<int>(steps_.size()); }
    // What went wrong, empty when nothing did.
    const std::string& Error() const { return error_; }
    bool Cancelled() const { return cancelled_; }

    // The window takes the replies of kind 14 while it exists (the frame's
    // router); called with the window, then with null when it goes.
    static void SetReceiverHook(std::function<void(plat::Window*)> hook);
    // Called when the hidden key sequence has been typed (the about box's hidden mode).
    static void SetHiddenModeHook(std::function<void()> hook);

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnCancel() override;
    bool PreTranslateMessage(plat::Msg& msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    struct Step {
        int market = 0;
        int position = 0;
        int kind = 4;  // 4 day bars, 0 five-minute bars
        bool extended = false;  // position is the running index of an extended instrument
    };
    void Start();
    void SendNext();
    void OnReply(int connection);
    // The reply's bars are whole, ascending and inside the window asked for.
    bool ReplyIsSound(int kind, int from, int to) const;
    bool ExtReplyIsSound(const InstrumentRecord* r, int from, int to) const;
    void Stop(const std::string& error, bool cancelled);
    InstrumentRecord* StepRecord(const Step& s) const;
    void ShowProgress();
    void SetIdle(bool idle);

    bool startAtOnce_ = false;
    bool running_ = false;
    bool cancelled_ = false;
    std::vector<Step> steps_;
    std::size_t step_ = 0;
    int done_ = 0;
    int dayFrom_ = 0, minuteFrom_ = 0, extFrom_ = 0, end_ = 0;
    int windowFrom_ = 0, windowTo_ = 0;  // dates of the request out
    std::uint16_t seqCounter_ = 0, seqId_ = 0;
    std::string error_;
    std::size_t keysMatched_ = 0;
};

// Asks the question (yes/no, question icon); on yes runs the dialog modally
// with its start flag set and answers 1. 0 when downloads are off, the main
// host is not online or the answer is no.
int ConfirmAfterHoursDownload(HWND parent, const char* text);
