/*
 * Updates the system data files one after another, fetches changed finance and rights records in
 * batches, and merges host lists that arrive in a package. SysDataUpdater walks a chain of table
 * entries and gives each to SysFileTransfer, which asks for the file information, then for pieces,
 * and replaces the local file only when all have arrived. Both are driven by replies: each OnReply
 * either sends the next request or ends the current step. ChangeBatches works the same way, with
 * separate cursors and totals for its two kinds of data.
 */
#include "comm/sysdata_download.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "comm/host_list.h"
#include "comm/login_session.h"
#include "comm/reply_decoders.h"
#include "comm/reply_fields.h"
#include "comm/wire.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

std::string Format(const char* fmt, const char* title, int percent = -1) {
    char buf[160];
    // Without a percentage the format may hold only the title; with one it needs a second, integer
    // placeholder.
    if (percent < 0)
        std::snprintf(buf, sizeof buf, fmt, title);
    else
        std::snprintf(buf, sizeof buf, fmt, title, percent);
    return buf;
}

std::string PercentText(const char* fmt, int percent) {
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, percent);
    return buf;
}

int Percent(std::int64_t done, std::int64_t total) {
    // The 64-bit product keeps done * 100 from overflowing for large files, and an unknown or zero
    // total reads as 0. 512 of 2048 gives 25.
    return total > 0 ? static_cast<int>(done * 100 / total) : 0;
}

}  // namespace

// ---- SysFileTransfer -----------------------------------------------------------

SysFileTransfer::~SysFileTransfer() { Abort(); }

void SysFileTransfer::Abort() {
    // The file is closed before it is deleted, since Windows refuses to delete a file opened
    // without delete sharing. Calling this twice is harmless: the handle is nulled and temp_
    // emptied.
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) plat::DeleteFile(temp_);
    temp_.clear();
}

bool SysFileTransfer::Fail(std::string why) {
    Abort();
    outcome_ = kFailed;
    error_ = std::move(why);
    // True means "the transfer is over", not success, so OnReply can return this result directly.
    return true;
}

bool SysFileTransfer::Start(int index, const SysDataEntry& entry, const TagFn& tag) {
    // Ends a transfer still under way and removes its temporary file before the fields are reused.
    Abort();
    index_ = index;
    entry_ = entry;
    local_ = SysDataLocalPath(entry);
    remote_ = received_ = 0;
    outcome_ = kInProgress;
    error_.clear();
    if (!g_pRequestBuffer || local_.empty()) {
        Fail(local_.empty() ? "local name leaves the home folder" : "no request buffer");
        return false;
    }
    tag(kTagSysFileInfo);
    if (!g_pRequestBuffer->ReqFileInfo(entry_.remote)) {
        // False tells the updater that no reply will come, so it has to move on by itself.
        Fail("request not sent");
        return false;
    }
    return true;
}

bool SysFileTransfer::RequestPiece(const TagFn& tag) {
    tag(kTagSysFilePiece);
    // The bytes received so far are the offset of the next piece. Only one piece is requested at a
    // time, so the count is settled when the request goes out.
    if (!g_pRequestBuffer->ReqFilePiece(entry_.remote, static_cast<std::uint32_t>(received_)))
        return Fail("request not sent");
    return false;
}

bool SysFileTransfer::OnReply(std::uint16_t tag, const TagFn& tagFn) {
    if (outcome_ != kInProgress) return true;
    if (tag == kTagSysFileInfo) {
        std::uint8_t flag = 0;
        char md5[33] = {};
        remote_ = DecodeFileInfo(&flag, md5);
        // The announced size also caps the download, as later pieces may not exceed it.
        if (remote_ > kMaxSysDataFile) return Fail("announced size beyond the limit");
        const int state = CheckSysDataFile(index_, entry_, remote_, md5);
        // Only state 0 leads to a download. Otherwise the transfer ends here, as absent when the
        // size is not above 0 and as current when it is.
        if (state != 0) {
            outcome_ = remote_ <= 0 ? kAbsent : kCurrent;
            return true;
        }
        const std::string folder = plat::FolderOf(local_);
        if (!folder.empty() && !plat::CreateFolders(folder)) return Fail("folder cannot be created");
        // Pieces go into a file beside the target, so the existing file stays intact if the
        // transfer breaks off.
        temp_ = local_ + ".download";
        file_ = plat::OpenFile(temp_, "wb");
        if (!file_) {
            temp_.clear();
            return Fail("temporary file cannot be created");
        }
        return RequestPiece(tagFn);
    }
    // Replies that do not belong to an open download are ignored and leave the transfer running.
    if (tag != kTagSysFilePiece || !file_) return false;

    const ReplySource s = MainReply();
    if (s.length < 4) return Fail("piece reply too short");
    const std::int64_t n = s.length - 4;
    std::uint32_t stated = 0;
    std::memcpy(&stated, s.body, 4);
    // The first 4 bytes state the data length, which must match what arrived: a 104-byte reply has
    // to state 100.
    if (n > kSysPieceSize || stated != static_cast<std::uint32_t>(n)) return Fail("piece length does not match");
    if (received_ + n > remote_) return Fail("more data than announced");
    if (n > 0 && std::fwrite(s.body + 4, 1, static_cast<std::size_t>(n), file_) != static_cast<std::size_t>(n))
        return Fail("write failed");
    received_ += n;
    // A full piece means more may follow. A file of exactly two pieces therefore takes a third
    // request, whose empty reply ends it.
    if (n == kSysPieceSize) return RequestPiece(tagFn);

    // The last piece.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) return Fail("write failed");
    if (received_ != remote_) return Fail("file shorter than announced");
    if (!plat::RenameFile(temp_, local_, true)) return Fail("file cannot be replaced");
    // Emptied after the rename, so that Abort has nothing left to delete.
    temp_.clear();
    outcome_ = kWritten;
    return true;
}

// ---- SysDataUpdater ------------------------------------------------------------

SysDataUpdater::SysDataUpdater(const SysDataNames& names, SysDataOptions options, TagFn tag, StatusFn status)
    : names_(names), options_(options), tag_(std::move(tag)), status_(std::move(status)) {
    InitSysDataTable(table_, names_);
}

int SysDataUpdater::NextStep(int c) const {
    const bool cache1 = !names_.cacheFileName.empty(), cache2 = !names_.cacheFileName2.empty();
    // Two chains run through this table. From 0 with every option on: 9, 11, 10, 12, 13, then -1
    // for the message configuration. From 1: 2, 3, 4, 5, then 6 if switched on, 7, 8 if switched
    // on, then -2 for the finance batches.
    switch (c) {
    case 0: return options_.hasXmlFunc ? 9 : cache1 ? 12 : -1;
    case 1: case 2: case 3: case 4: return c + 1;
    case 5: return options_.interfaceSwitch ? 6 : 7;
    case 6: return 7;
    case 7: return options_.capabilityByte ? 8 : -2;
    case 8: return -2;
    case 9: return 11;
    case 10: return cache1 ? 12 : -1;
    case 11: return 10;
    case 12: return cache2 ? 13 : -1;
    default: return -1;
    }
}

SysDataNext SysDataUpdater::StartStep(int n) {
    if (n < 0 || n >= kSysDataEntryCount) return n == -2 ? SysDataNext::kFinanceBatches : SysDataNext::kMessageConfig;
    step_ = n;
    if (status_) status_(Format("更新%s...", table_[n].title));
    // A start that fails counts as a completed step, so one bad entry does not stop the rest.
    // StartStep and Advance call each other here, and the chain has no cycle, so this ends.
    if (!transfer_.Start(n, table_[n], tag_)) return Advance(n);
    return SysDataNext::kBusy;
}

SysDataNext SysDataUpdater::OnReply(std::uint16_t tag) {
    // With no step active, or with a tag of another request, the reply is left alone.
    if (step_ < 0 || (tag != kTagSysFileInfo && tag != kTagSysFilePiece)) return SysDataNext::kBusy;
    const bool complete = transfer_.OnReply(tag, tag_);
    if (!complete) {
        if (tag == kTagSysFilePiece && status_)
            status_(Format("更新%s%3d%%", table_[step_].title, Percent(transfer_.received(), transfer_.remoteSize())));
        return SysDataNext::kBusy;
    }
    return Advance(step_);
}

SysDataNext SysDataUpdater::Advance(int completed) {
    // Outcome and error are copied before the next StartStep, because Start resets both in the
    // shared transfer_.
    Done d{completed, transfer_.outcome(), transfer_.error(), -1, {}};
    // Only a newly written file gets its follow-up work; for the others finished stays -1.
    if (transfer_.outcome() == SysFileTransfer::kWritten)
        d.finished = FinishSysDataEntry(completed, table_, names_, &d.finish);
    done_.push_back(std::move(d));
    const int next = NextStep(completed);
    if (next < 0) {
        step_ = -1;
        return next == -2 ? SysDataNext::kFinanceBatches : SysDataNext::kMessageConfig;
    }
    return StartStep(next);
}

// ---- ChangeBatches -------------------------------------------------------------

ChangeBatches::ChangeBatches(int szCount, int shCount, InstrumentRecord* sz, InstrumentRecord* sh, TagFn tag,
                             StatusFn status)
    : szCount_(szCount), shCount_(shCount), sz_(sz), sh_(sh), tag_(std::move(tag)), status_(std::move(status)) {
    // Counted once up front as the base of the percentages, before any merge can change the flags.
    baseTotal_ = CountPositiveFlags(true, szCount, shCount, sz, sh);
    gbbqTotal_ = CountPositiveFlags(false, szCount, shCount, sz, sh);
}

bool ChangeBatches::SendNextBase() {
    std::uint8_t keys[7 * kBaseBlockBatch];
    for (;;) {
        // The cursor moves on with each collection. If the request is refused, the loop tries the
        // following batch rather than the same one, so it ends when no instruments are left.
        const int n = CollectChangeBatch(true, szCount_, shCount_, sz_, sh_, kBaseBlockBatch, keys, &baseCursor_);
        if (n == 0 || !g_pRequestBuffer) return false;
        // baseDone_ grows only in OnBaseReply, so the text shows what has been merged, not what
        // has been requested.
        if (status_) status_(PercentText("更新财务资料库%3d%%", Percent(baseDone_, baseTotal_)));
        tag_(kTagBaseBlocks);
        if (g_pRequestBuffer->ReqBaseBlocks(n, keys)) {
            ++baseBatches_;
            return true;
        }
    }
}

void ChangeBatches::OnBaseReply() { baseDone_ += MergeBaseBlocks(szCount_, shCount_, sz_, sh_); }

bool ChangeBatches::SendNextGbbq() {
    std::uint8_t keys[7 * kGbbqBatch];
    for (;;) {
        const int n = CollectChangeBatch(false, szCount_, shCount_, sz_, sh_, kGbbqBatch, keys, &gbbqCursor_);
        if (n == 0 || !g_pRequestBuffer) return false;
        if (status_) status_(PercentText("更新权息资料库%3d%%", Percent(gbbqDone_, gbbqTotal_)));
        tag_(kTagGbbq);
        if (g_pRequestBuffer->ReqGbbq(n, keys)) {
            ++gbbqBatches_;
            return true;
        }
    }
}

bool ChangeBatches::OnGbbqReply() {
    int groups = 0, refetch = 0;
    if (!MergeGbbq(&groups, szCount_, shCount_, sz_, sh_, &refetch)) {
        if (status_) status_("权息资料库不能存盘!");
        return false;
    }
    if (refetch) {
        // The old file was unusable: walk every instrument again.
        refetch_ = true;
        gbbqCursor_ = {};
        // Work already done stays in the total. With 200 done and 1000 counted again the total is
        // 1200, and a reply of 100 groups then shows 300 of 1200, or 25%.
        gbbqTotal_ = gbbqDone_ + CountPositiveFlags(false, szCount_, shCount_, sz_, sh_);
    }
    gbbqDone_ += groups;
    return true;
}

// ---- Host lists of a package ---------------------------------------------------

bool IsUsableHostAddress(const std::string& a) {
    // Refuses empty and overlong text, a leading hyphen and a dot at either end before looking at
    // single characters.
    if (a.empty() || a.size() > kHostTextMax || a.front() == '-' || a.front() == '.' || a.back() == '.') return false;
    bool allDigitsAndDots = true;
    for (char c : a) {
        // The cast matters: isalnum and isdigit are undefined for negative char values, which
        // bytes above 127 can be.
        const unsigned char u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '.' || c == '-')) return false;
        if (!(std::isdigit(u) || c == '.')) allDigitsAndDots = false;
    }
    if (a.find("..") != std::string::npos) return false;
    // Text with a letter or hyphen is accepted as a host name. Digits and dots alone must form a
    // full quad, so "1.2.3" fails with three parts.
    if (!allDigitsAndDots) return true;
    // Dotted quad: four numbers of 0..255.
    int parts = 0;
    std::size_t start = 0;
    while (start <= a.size()) {
        std::size_t end = a.find('.', start);
        if (end == std::string::npos) end = a.size();
        const std::string p = a.substr(start, end - start);
        // The length test comes before stoi, so the conversion gets one to three digits and cannot
        // throw.
        if (p.empty() || p.size() > 3 || std::stoi(p) > 255) return false;
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

bool MergeNewHostList(const std::string& newHostListPath, const std::string& connectCfgPath) {
    const std::string listPath = plat::ResolveExisting(newHostListPath);
    if (listPath.empty() || !plat::FileExists(listPath)) return false;
    HostLists incoming, current;
    LoadHostLists(incoming, listPath);
    LoadHostLists(current, connectCfgPath);
    bool changed = false;
    // The list reader puts the default port in place of a bad one: look at the text.
    auto portUsable = [&](const char* section, const char* portKey, int i) {
        char key[16];
        // Keys count from 1 with two digits, so index 0 looks up "Port01".
        std::snprintf(key, sizeof key, "%s%02d", portKey, i + 1);
        const auto raw = plat::FindProfileString(listPath, section, key);
        if (!raw) return true;  // no port given: the list's default
        char* end = nullptr;
        const long v = std::strtol(raw->c_str(), &end, 10);
        // The whole text must be a number from 1 to 65535; "80x" fails because strtol stops at the
        // x.
        return end && *end == '\0' && !raw->empty() && v > 0 && v <= 65535;
    };
    auto merge = [&](const char* section, const char* portKey, const HostList& in, HostList& out) {
        HostList kept;
        for (int i = 0; i < in.Count(); ++i) {
            const HostEntry& h = in.hosts[static_cast<std::size_t>(i)];
            if (IsUsableHostAddress(h.address) && h.port != 0 && portUsable(section, portKey, i) && !kept.Full())
                kept.hosts.push_back(h);
        }
        if (kept.hosts.empty()) return;  // nothing usable: the list stays as it is
        kept.preferred = in.preferred >= 0 && in.preferred < kept.Count() ? in.preferred : 0;
        for (int t = 0; t < 4; ++t)
            kept.preferredByType[t] = in.preferredByType[t] < kept.Count() ? in.preferredByType[t] : 0;
        // The usable incoming entries replace the list as a whole; they are not added to the old
        // ones.
        out = kept;
        changed = true;
    };
    // The host sections only: a package's list never brings the relay list.
    merge("HQHOST", "Port", incoming.Kind(0), current.Kind(0));
    merge("INFOHOST", "Port", incoming.info, current.info);
    merge("WTHOST", "Port", incoming.trade, current.trade);
    merge("VipWtHost", "Port", incoming.vipTrade, current.vipTrade);
    merge("DSHOST", "Port", incoming.Kind(2), current.Kind(2));
    merge("HQHOST2", "Port", incoming.Kind(3), current.Kind(3));
    merge("HQHOST3", "Port", incoming.Kind(4), current.Kind(4));
    merge("TRYHQHOST", "Port", incoming.Kind(6), current.Kind(6));
    merge("RZHost", "Port", incoming.rz, current.rz);
    merge("CWSys", "CWPort", incoming.finance, current.finance);
    // Nothing usable in any section: the configuration is neither backed up nor rewritten.
    if (!changed) return false;
    const std::string existing = plat::ResolveExisting(connectCfgPath);
    // If the backup fails, nothing is saved. Without an existing configuration there is nothing to
    // back up, and the lists are written directly.
    if (!existing.empty() && !plat::CopyFile(existing, connectCfgPath + ".bak", false)) return false;
    return SaveHostLists(current, connectCfgPath);
}

void InstallSysDataHooks() {
    // Registers the merge as a hook, so the code that calls it needs no direct link to this
    // function. It has to be installed before a host list is to be merged.
    SetHostListMergeHook([](const std::string& list, const std::string& cfg) { return MergeNewHostList(list, cfg); });
}
