#pragma once
// The login dialog: picks the main quote host, connects (directly, through a
// proxy or through the relay "绿色通道"), logs in, brings the system data files,
// both exchanges' code tables and the finance and split/dividend data up to
// date, and ends with OK (online), OK offline ("脱机运行") or Cancel. It runs on
// the UI thread, driven by the main connection's notices and replies and by two
// timers; while it runs it is the connect dialog (and, at start-up, the
// top-level window) that the connection layer reports to.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/reply_fields.h"
#include "comm/sysdata_download.h"
#include "controls/small_controls.h"
#include "core/records.h"
#include "platform/bitmap.h"
#include "platform/dialog.h"

inline constexpr UINT UM_LOGIN_CONNECT = 0xFCF;  // WM_USER + 3023
inline constexpr UINT UM_LOGIN_START = 0xFD0;    // WM_USER + 3024

// The password-store name of the login password: this + the application title.
inline constexpr const char* kLoginPasswordName = "GLlujeo";

// Texts the dialog shows.
inline constexpr const char* kTextLoginTimeout = "连接超时!请检查网络或通讯设置中更换主站";
inline constexpr const char* kTextCannotConnect = "不能连接!请检查网络或通讯设置中更换主站";
inline constexpr const char* kTextPreOpen = "行情正在初始化,请稍候再连接!";
inline constexpr const char* kTextLoginFailed = "连接失败!";
inline constexpr const char* kTextHostRefused =
    "主站拒绝提供服务!可能原因:\n1.您用的版本与服务器不匹配 \n2.服务器端太忙 \n3.网络其它原因,请检查通讯设置.";
inline constexpr const char* kTextTablesNotSaved =
    "数据存盘失败!\n请确认运行目录有没有读写权限或磁盘空间是否足够,\n可能病毒将磁盘文件损坏,\n必要时请用数据维护工具清除缓存。";
inline constexpr const char* kTextAskOtherHost = "是否尝试连接另一行情主站:\n";

// The picture strip at the top of the dialog: the program folder's "lead.bmp" at
// its top left corner over the button face.
class LeadPicture : public plat::Static {
public:
    void SetPicture(const plat::Bitmap* bitmap) { bitmap_ = bitmap; }
    // Where the picture was drawn (client coordinates; empty without one).
    const plat::Rect& PictureRect() const { return drawn_; }

protected:
    void OnPaint() override;

private:
    const plat::Bitmap* bitmap_ = nullptr;
    plat::Rect drawn_{};
};

class LoginDlg : public plat::Dialog {
public:
    static constexpr UINT kTab = 32954, kMethodCombo = 1446, kUserEdit = 1443, kPassEdit = 1058, kSavePass = 1445,
                          kHostCombo = 1444, kFindFastest = 4421, kOffline = 7001, kSettings = 1447,
                          kRegisterLink = 1789, kSpeedLink = 1873, kStatus = 1224, kProgress = 1725, kPicture = 1852,
                          kCompany1 = 10038, kCompany2 = 10039, kRememberAccount = 1894, kProtectAccount = 1893,
                          kCombo1896 = 1896, kCombo1878 = 1878;
    static constexpr UINT kMethodLabel = 1201, kUserLabel = 4826, kPassLabel = 1200, kHostLabel = 4830;
    static constexpr UINT kCmdAccountSettings = 224, kCmdTrade3 = 9700, kCmdTrade4 = 9701;
    static constexpr UINT kConnectTimer = 256, kReplyTimer = 257;
    static constexpr int kSeqKind = 6;
    static constexpr std::uint16_t kTagUserCheck = 123, kTagLoginData = 147, kTagProduct = 153, kTagMessageConfig = 149,
                                   kTagUrgentNotice = 145, kTagHostNote = 111, kTagCountSz = 107, kTagCountSh = 108,
                                   kTagRowsSz = 109, kTagRowsSh = 110;
    // Smallest instrument count of an exchange that the login accepts.
    static constexpr int kMinInstruments = 100;

    // firstLogin: made at start-up (else for a re-login with its mode).
    explicit LoginDlg(plat::Window* parent = nullptr, bool firstLogin = true, int reloginMode = 0);
    ~LoginDlg() override;

    // The command line was exactly "connect": log in at once.
    bool autoConnect = false;

    void SetStatusText(const std::string& text);
    std::string StatusText() const { return GetItemText(kStatus); }
    void EnableLoginControls(bool on);
    // Starts another connection attempt (the same host again or the next one);
    // false when none follows.
    bool TryNextHost();

    // Host indices of the main list in the order the dialog tried to connect them.
    const std::vector<int>& Attempts() const { return attempts_; }
    bool CodeTablesWritten() const { return codeTablesWritten_; }
    const LeadPicture& Picture() const { return picture_; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;
    void OnShowWindow(BOOL show, UINT status) override;
    bool PreTranslateMessage(plat::Msg& msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    enum class Phase { kIdle, kConnecting, kLoggingIn };

    // Attempt.
    void LoginStart();
    void ConnectFlow();
    bool VerifyUser();
    void ReadFields();
    void ResetDownloadState();
    void ConnectFailed(const std::string& text, bool preOpen);
    void OnSocketEvent(int code);
    void OnConnectTimeout();
    void OnReplyTimeout();
    // Ends the attempt: timers, the account module, the link.
    void EndAttempt();
    void Drop();
    // Both code-table headers zeroed when this dialog wrote the tables.
    void ForgetWrittenTables();
    void ResetAccountModule();
    void BackToIdle();

    // Conversation.
    bool Send(std::uint16_t tag, const std::function<int()>& send);
    void Tag(std::uint16_t tag);
    void OnReply();
    void OnUserCheck();
    void OnLoginData();
    void OnProduct();
    void OnCodeTableCheck();
    void OnCount(int market);
    void OnRows(int market);
    void BuildCodeTables();
    void After(SysDataNext next);
    void StartSysStep(int step);
    void StartFinance();
    void SaveFinance();
    void FinishSplits();
    void Finish();
    void Cancel();
    CodeTableStamp HostStamp(int market) const;

    // Controls.
    void FillHostCombo();
    void UpdateAccountFields();
    void OnTabChange();
    void OnMethodChange();
    void OnHostChange();
    void OnFindFastest();
    void OnCommSettings();
    void OnOffline();
    void OnSpeedTest();
    void OnAccountSettings();
    void OpenRegistration();
    void SelectHostInCombo(int index);
    int SelectedMethod() const;
    void SetProgressRange(int upper);
    void SetProgressPos(int pos);

    bool firstLogin_;
    int reloginMode_;
    Phase phase_ = Phase::kIdle;
    std::string userName_, password_;
    bool rememberPassword_ = false;
    std::uint16_t requestCounter_ = 0;
    std::uint16_t lastSeq_ = 0;
    int cycleStart_ = -1;
    std::uint32_t stamps_[4] = {};  // Shenzhen date, Shanghai date, Shenzhen stamp, Shanghai stamp
    bool capabilityByte_ = false;
    int counts_[2] = {};
    int received_[2] = {};
    std::vector<CodeTableRow> rows_[2];
    std::vector<InstrumentRecord> records_[2];
    bool codeTablesWritten_ = false;
    std::unique_ptr<SysDataUpdater> sysData_;
    std::unique_ptr<ChangeBatches> batches_;
    int sameHostRetries_ = 0;
    bool replyTimerRunning_ = false;
    bool firstShow_ = true;
    bool firstAttempt_ = true;
    bool nextHostBusy_ = false;
    bool tabsShown_ = false;
    bool linkLost_ = false;
    std::string hostName_;
    std::vector<int> attempts_;
    HWND savedConnectDlg_ = nullptr;
    HWND savedMainFrame_ = nullptr;
    UINT closeClientFolder_ = 0, closeClientPlain_ = 0;

    plat::Bitmap lead_;
    LeadPicture picture_;
    HyperLinkStatic registerLink_;
    HyperLinkStatic speedLink_;
};

// What the login needs of higher subsystems; empty members take the defaults.
struct LoginHooks {
    // The pass-account web check of [UserHost] CheckUserURL: the template (its
    // variables are filled by the check) and the user; true when the account
    // passed, else *message says why. Default: the check cannot be made and fails.
    std::function<bool(const std::string& urlTemplate, const std::string& user, std::string* message)>
        checkPassAccount;
};
void SetLoginHooks(LoginHooks hooks);
const LoginHooks& GetLoginHooks();

// Forgets what a program run remembers across login dialogs: the risk disclosure
// shown, and the hosts tried in random order (tests, re-start).
void ResetLoginRunState();
