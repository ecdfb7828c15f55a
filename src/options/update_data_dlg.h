#pragma once
// The 更新数据 dialog: fetches the one file the download texts name from the
// host (kind 3 the main host's day file, 5 an extended day file) in pieces and
// writes it in place of the old one; while its window exists it is the reply
// window of request kind 16. Without a file named it only notes that the
// update ran. UI thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"

// The download texts the caller sets before command 33659: the host's file
// name, the local path (inside the program or the user folder) and the kind.
extern std::string g_DownRemoteFile;
extern std::string g_DownLocalFile;
extern int g_DownTransferKind;

inline constexpr int kUpdateDataSeqKind = 16;
inline constexpr std::uint32_t kUpdatePieceSize = 30000;
inline constexpr std::uint32_t kUpdateMaxFileSize = 64u * 1024u * 1024u;

class CUpdateDataDlg : public plat::Dialog {
public:
    static constexpr UINT kWatchdogTimer = 1;
    static constexpr UINT kWatchdogMs = 20000;
    static constexpr UINT kTextId = 1001;

    explicit CUpdateDataDlg(plat::Window* parent = nullptr);

    // What went wrong, empty when nothing did.
    const std::string& Error() const { return error_; }
    static void SetReceiverHook(std::function<void(plat::Window*)> hook);
    // Whether a local path may be written: inside the program or the user folder,
    // no ".." part.
    static bool LocalPathAllowed(const std::string& path);

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    bool Extended() const { return kind_ == 5; }
    bool Send(int tag, const std::function<int()>& send);
    void OnReply(int connection);
    void Finish(INT_PTR result, const std::string& error = {});

    std::string remote_, local_;
    int kind_ = 0;
    std::uint16_t seqCounter_ = 0, seqId_ = 0;
    int tag_ = 0;
    std::uint32_t expected_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::string error_;
};
