#pragma once
// The login's system data steps over the main host: for each entry the file
// information (709, tag 105), the pieces (1721, tag 106) into a temporary file that
// replaces the local copy only when the whole file arrived, the post-processing, the
// order of the steps, and the finance (16, tag 117) and split/dividend (15, tag 118)
// batches of the downloaded code tables. UI thread only.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "comm/base_merge.h"
#include "core/sysdata_update.h"

inline constexpr std::uint16_t kTagSysFileInfo = 105;
inline constexpr std::uint16_t kTagSysFilePiece = 106;
inline constexpr std::uint16_t kTagBaseBlocks = 117;
inline constexpr std::uint16_t kTagGbbq = 118;
inline constexpr std::uint32_t kSysPieceSize = 30000;
// Largest file a host may announce; anything beyond is refused unread.
inline constexpr std::int64_t kMaxSysDataFile = 64ll << 20;

// Sets the request id and tag before a request (the login dialog's counter, kind 6).
using TagFn = std::function<void(std::uint16_t tag)>;
using StatusFn = std::function<void(const std::string& text)>;

// One file: information, staleness, pieces, temporary file, rename.
class SysFileTransfer {
public:
    enum Outcome { kInProgress, kCurrent, kWritten, kAbsent, kFailed };

    ~SysFileTransfer();
    // Sends the information request; false when it could not be sent.
    bool Start(int index, const SysDataEntry& entry, const TagFn& tag);
    // A 105 or 106 reply; false while more pieces follow, true when the file is done.
    bool OnReply(std::uint16_t tag, const TagFn& tagFn);
    void Abort();

    Outcome outcome() const { return outcome_; }
    const std::string& error() const { return error_; }
    std::int64_t remoteSize() const { return remote_; }
    std::int64_t received() const { return received_; }
    int index() const { return index_; }

private:
    bool Fail(std::string why);
    bool RequestPiece(const TagFn& tag);

    int index_ = -1;
    SysDataEntry entry_{};
    std::string local_, temp_;
    std::FILE* file_ = nullptr;
    std::int64_t remote_ = 0, received_ = 0;
    Outcome outcome_ = kInProgress;
    std::string error_;
};

// What follows the system data steps.
enum class SysDataNext { kBusy, kMessageConfig, kFinanceBatches };

struct SysDataOptions {
    bool interfaceSwitch = false;  // the zip steps (6) run
    bool hasXmlFunc = false;       // [Other] HasXMLFunc
    bool capabilityByte = false;   // first capability byte of the login data: step 8 runs
};

// The step walk of the login dialog over the 14 entries.
class SysDataUpdater {
public:
    SysDataUpdater(const SysDataNames& names, SysDataOptions options, TagFn tag, StatusFn status);

    // The step that follows a completed one; -1 for the message-configuration
    // request, -2 for the finance batches.
    int NextStep(int completed) const;
    // Starts step n ("更新%s..."); skips straight on when its request cannot go out.
    SysDataNext StartStep(int n);
    // A 105/106 reply: when the step completes it is post-processed and the next
    // step started; the answer says what the caller does next.
    SysDataNext OnReply(std::uint16_t tag);

    int currentStep() const { return step_; }
    const SysDataEntry& entry(int i) const { return table_[i]; }
    // Per entry: the transfer outcome and what the post-processing did.
    struct Done {
        int index;
        SysFileTransfer::Outcome outcome;
        std::string error;
        int finished;  // FinishSysDataEntry's answer (-1 when it did not run)
        SysDataFinish finish;
    };
    const std::vector<Done>& done() const { return done_; }

private:
    SysDataNext Advance(int completed);

    SysDataNames names_;
    SysDataOptions options_;
    TagFn tag_;
    StatusFn status_;
    SysDataEntry table_[kSysDataEntryCount];
    SysFileTransfer transfer_;
    int step_ = -1;
    std::vector<Done> done_;
};

// The finance then split/dividend batches over the downloaded tables.
class ChangeBatches {
public:
    ChangeBatches(int szCount, int shCount, InstrumentRecord* sz, InstrumentRecord* sh, TagFn tag, StatusFn status);

    // Sends the next finance batch (tag 117); false when none is left.
    bool SendNextBase();
    // Merges a 117 reply.
    void OnBaseReply();
    // Sends the next split/dividend batch (tag 118); false when none is left.
    bool SendNextGbbq();
    // Merges a 118 reply; false when the file could not be written
    // ("权息资料库不能存盘!" shown in the status line).
    bool OnGbbqReply();

    int baseTotal() const { return baseTotal_; }
    int baseDone() const { return baseDone_; }
    int gbbqTotal() const { return gbbqTotal_; }
    int gbbqDone() const { return gbbqDone_; }
    int baseBatches() const { return baseBatches_; }
    int gbbqBatches() const { return gbbqBatches_; }
    bool refetchForced() const { return refetch_; }

private:
    int szCount_, shCount_;
    InstrumentRecord* sz_;
    InstrumentRecord* sh_;
    TagFn tag_;
    StatusFn status_;
    ChangeBatchCursor baseCursor_, gbbqCursor_;
    int baseTotal_ = 0, baseDone_ = 0, gbbqTotal_ = 0, gbbqDone_ = 0;
    int baseBatches_ = 0, gbbqBatches_ = 0;
    bool refetch_ = false;
};

// Merges the host lists of a downloaded "newhost.lst" into connect.cfg: only lists
// the file carries, only hosts with a usable address and a non-zero port; the old
// file is kept as "connect.cfg.bak"; proxy and relay settings are never touched.
// False when nothing was merged.
bool MergeNewHostList(const std::string& newHostListPath, const std::string& connectCfgPath);
// A host address as the lists may carry it: a dotted IPv4 address or a host name.
bool IsUsableHostAddress(const std::string& address);

// Registers MergeNewHostList as the core's host-list merger.
void InstallSysDataHooks();
