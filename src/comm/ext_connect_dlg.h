#pragma once
// "连接扩展行情主站": connects the extended-market host, logs in, brings the
// extended market, code and time tables up to date and fetches the chain of
// reference files of the extended markets; closes with OK when all is in place.
// While it runs, the extended connection's notices and replies come to it.
// Plain platform controls (the progress bar is the platform's own): the skinned
// controls live in a layer above this one.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "comm/host_list.h"
#include "platform/ctl_richtext.h"
#include "platform/dialog.h"

// ---- Options and state the dialog reads or sets ----
extern int g_HasHKMarket;            // [OEM] HasHKMarket
extern int g_ExtConnectDone;         // set when the dialog has brought everything in
extern int g_ExtConnectTimeout;      // connect and reply time-out, seconds (communication settings)

// One entry of the reference-file chain.
struct ExtReferenceFile {
    const char* title;      // UTF-8
    const char* hostName;   // as the host names it
    const char* localName;  // under the home folder, '/' separated
};
inline constexpr int kExtReferenceFiles = 11;
const ExtReferenceFile& ExtReferenceFileAt(int state);
// The state after `state` in the chain, -1 at its end (options as the dialog reads them).
int NextExtReferenceState(int state);

// Largest reference file accepted (the host's announced length is checked).
inline constexpr std::uint32_t kExtMaxReferenceFile = 64u * 1024u * 1024u;
inline constexpr std::uint32_t kExtFilePieceSize = 30000;

// Services of the layers above; empty members take the defaults.
struct ExtConnectServices {
    // HandleRichEditLink of the information pages: a link notice of the welcome
    // text; true when handled. Default: opens http and https addresses with
    // openUrl on a button-down, a hand cursor over links.
    std::function<bool(plat::RichTextView* view, const plat::EnLink& link)> handleLink;
    // Opens a web address. Default: the platform's desktop opener.
    std::function<void(const std::string& url)> openUrl;
    // Runs the communication settings. Default: CommSettingsDlg, modal.
    std::function<void(plat::Window* parent)> commSettings;
};
void SetExtConnectServices(ExtConnectServices services);
const ExtConnectServices& GetExtConnectServices();

class ExtMarketConnectDlg : public plat::Dialog {
public:
    static constexpr UINT kConnectId = 1, kCancelId = 2, kSettingsId = 1447, kTextId = 1474, kStatusId = 1224,
                          kProgressId = 1725;
    static constexpr UINT kConnectTimer = 512, kReplyTimer = 513;
    static constexpr int kSeqKind = 18;
    static constexpr int kTagLogin = 101, kTagStatus = 102, kTagCodePage = 103, kTagTimePage = 104,
                         kTagMarkets = 105, kTagFileInfo = 108, kTagFilePiece = 109;

    explicit ExtMarketConnectDlg(plat::Window* parent = nullptr, bool autoConnect = false);
    ~ExtMarketConnectDlg() override;

    std::string StatusText() const { return GetItemText(kStatusId); }
    int FileState() const { return fileState_; }
    // The host files asked for, in order (what the chain checked).
    const std::vector<std::string>& FilesChecked() const { return filesChecked_; }
    // Local files that could not be written or were refused.
    const std::vector<std::string>& FileFailures() const { return fileFailures_; }
    int Attempts() const { return attempts_; }

    void Connect();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;
    void OnActivate(UINT state, plat::Window* other, BOOL minimized) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    HostList& List();
    void SetStatus(const std::string& text);
    void Idle(const std::string& status);
    void Retry();
    void CloseLink();
    bool Send(int tag, const std::function<int()>& send);
    void OnSocketEvent(int code);
    void OnReply(int connection);
    void OnCodePage();
    void OnTimePage();
    void StartTimeRows();
    void StartFile(int state);
    void OnFileInfo();
    void OnFilePiece();
    void FileFinished();
    void FileFailed(const std::string& reason);
    void Done();

    bool autoConnect_ = false;
    bool activated_ = false;
    bool retest_ = false;
    int attempts_ = 0;
    std::uint16_t seqCounter_ = 0;
    std::uint16_t seqId_ = 0;
    int rows_ = 0;
    int total_ = 0;
    int fileState_ = -1;
    std::uint32_t expected_ = 0;
    std::uint32_t received_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::vector<std::string> filesChecked_;
    std::vector<std::string> fileFailures_;
    HWND savedConnectDlg_ = nullptr;
    HWND savedExtConnectDlg_ = nullptr;
};
