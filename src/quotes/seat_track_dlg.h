#pragma once
// 经纪席位追踪: finds broker seats by number or company name in the cached seat
// files and tracks one seat on the extended host: every instrument and book
// level at which the seat bids or asks, refreshed every 8 seconds. Modeless,
// owned by the frame (one at a time); replies come by request-id kind 19.
// UI thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/small_controls.h"
#include "platform/dialog.h"

// The seat being tracked (0 none).
extern std::int32_t g_CurrentSeat;

#pragma pack(push, 1)
struct SeatTrackRecord {
    std::uint8_t market;
    char code[11];
    std::int16_t level;  // > 0 ask side, < 0 bid side, 0 ignored
    float price;
};
#pragma pack(pop)
static_assert(sizeof(SeatTrackRecord) == 18);

class CSeatTrackDlg : public plat::Dialog {
public:
    static constexpr UINT kTemplateId = 896;
    static constexpr UINT kSeatEditId = 1989, kCompanyComboId = 1988, kBySeatId = 1987, kByNameId = 1990,
                          kSearchId = 1995, kSeatListId = 1991, kAskListId = 1755, kBidListId = 1756,
                          kAskLabelId = 1993, kBidLabelId = 1994, kAutoRefreshId = 1992, kHintId = 1997;
    static constexpr UINT kRefreshTimer = 1;
    static constexpr UINT kRefreshMs = 8000;
    static constexpr int kSeqKind = 19;
    static constexpr int kReplyTag = 152;
    static constexpr int kMaxRecords = 200;

    explicit CSeatTrackDlg(plat::Window* parent = nullptr);

    // The seat to track once the window is up (-1 none).
    void SetSeat(int seat) { seatToTrack_ = seat; }
    // Puts the seat into the edit box, searches by number and tracks the first hit.
    void StartTracking(int seat);
    void Track(int seat);
    // Button 1995 as the controls stand.
    void Search();

    int SearchMode() const { return searchMode_; }
    bool AutoRefresh() const { return autoRefresh_ != 0; }
    std::uint16_t RequestId() const { return requestId_; }

    // The window takes the replies of kind 19 while it exists; called with the
    // window, then with null when it goes.
    static void SetReceiverHook(std::function<void(plat::Window*)> hook);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void OnTimer(UINT_PTR id) override;
    void OnOK() override {}  // Enter does not end the window
    void OnCancel() override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void SetMode(int mode);
    void FillCompanies();
    void AddSeatRow(std::int32_t seat);
    void OnReply(int connection);
    void FillSide(UINT list, const std::vector<std::pair<int, SeatTrackRecord>>& rows, bool ask);
    void OpenSelected(UINT list);

    int searchMode_ = 0;
    int autoRefresh_ = 1;
    std::uint16_t requestId_ = 0;
    int seatToTrack_ = -1;
    HWND owner_ = nullptr;
    ColorStatic askLabel_, bidLabel_;
};
