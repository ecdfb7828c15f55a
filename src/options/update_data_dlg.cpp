/*
 * Downloads one file, named by the globals below, from the main or the extended host. OnInitDialog
 * checks the names and asks for the file's length; after that OnReply drives the exchange,
 * appending each piece to buffer_ and asking for the next. tag_ tells which kind of reply is
 * awaited and is 0 when none is. The local file is written once the whole length is in memory, so
 * a broken transfer never touches it.
 */
#include "options/update_data_dlg.h"

#include <algorithm>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/login_session.h"
#include "comm/reply_decoders.h"
#include "comm/request_ids.h"
#include "comm/wire.h"
#include "core/globals.h"
#include "options/local_instruments_dlg.h"
#include "platform/paths.h"

// The caller fills these three before constructing the dialog. The constructor copies them, so a
// later change does not affect a running download.
std::string g_DownRemoteFile;
std::string g_DownLocalFile;
int g_DownTransferKind = 0;

namespace {

constexpr int kTagInfo = 126, kTagPiece = 127;
std::function<void(plat::Window*)> g_ReceiverHook;

plat::DialogTemplate UpdateTemplate() {
    plat::DialogTemplate t;
    t.caption = "更新数据";
    t.size = plat::Size{300, 80};
    t.AddStatic(CUpdateDataDlg::kTextId, "正在更新数据,请稍候...", plat::Rect{12, 12, 288, 30});
    t.AddButton(IDCANCEL, "取消", plat::Rect{210, 44, 288, 68});
    return t;
}

// The added slash keeps "/app2/x" from matching the folder "/app", and the size test rules out the
// folder itself. An empty folder matches nothing.
bool Under(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    std::string f = folder;
    if (f.back() != '/') f += '/';
    return path.size() > f.size() && path.compare(0, f.size(), f) == 0;
}

}  // namespace

void CUpdateDataDlg::SetReceiverHook(std::function<void(plat::Window*)> hook) { g_ReceiverHook = std::move(hook); }

bool CUpdateDataDlg::LocalPathAllowed(const std::string& path) {
    std::string p = path;
    // Separators are unified first so that "\..\" is caught by the same search as "/../".
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.find("/../") != std::string::npos || p.find("/./") != std::string::npos) return false;
    return Under(p, g_AppPath) || Under(p, g_HomePath);
}

CUpdateDataDlg::CUpdateDataDlg(plat::Window* parent)
    : plat::Dialog(UpdateTemplate(), parent), remote_(g_DownRemoteFile), local_(g_DownLocalFile),
      kind_(g_DownTransferKind) {}

BOOL CUpdateDataDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    if (g_ReceiverHook) g_ReceiverHook(this);
    if (remote_.empty()) {
        // No file named: the update of the mode asked for has nothing to fetch here.
        g_DataUpdateRan = 1;
        Finish(IDOK);
        return TRUE;
    }
    if (!LocalPathAllowed(local_) || remote_.find("..") != std::string::npos) {
        Finish(IDCANCEL, "文件名不合法");
        return TRUE;
    }
    RequestBuffer* rb = g_pRequestBuffer;
    const bool online = Extended() ? g_ExtHostOnline.load() != 0 : g_MainHostOnline != 0;
    // The order matters: the lambda uses rb, and || stops before Send when rb is null or the host
    // is offline.
    if (rb == nullptr || !online ||
        !Send(kTagInfo, [&] { return Extended() ? rb->ExtReqFileInfo(remote_.c_str()) : rb->ReqFileInfo(remote_.c_str()); }))
        Finish(IDCANCEL, "没有连接");
    return TRUE;
}

// The globals, seqId_ and tag_ are set before send() runs, so the reply can be matched to this
// request.
bool CUpdateDataDlg::Send(int tag, const std::function<int()>& send) {
    g_RequestSeqId = NextRequestId(&seqCounter_, kUpdateDataSeqKind);
    seqId_ = g_RequestSeqId;
    g_RequestTag = static_cast<std::uint16_t>(tag);
    tag_ = tag;
    if (send() != 1) return false;
    SetTimer(kWatchdogTimer, kWatchdogMs);
    return true;
}

void CUpdateDataDlg::OnReply(int connection) {
    if (tag_ == 0 || connection != (Extended() ? 1 : 0)) return;
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(connection));
    if (h.seqId != seqId_ || h.tag != tag_) return;
    // The watchdog times a single request, not the download; the next Send starts it again. A
    // large file may therefore take longer than kWatchdogMs in total.
    KillTimer(kWatchdogTimer);
    RequestBuffer* rb = g_pRequestBuffer;
    if (tag_ == kTagInfo) {
        std::uint8_t flag = 0;
        char md5[40] = {};
        const std::uint32_t length = Extended() ? DecodeExtFileInfo(&flag, md5) : DecodeFileInfo(&flag, md5);
        if (length == 0 || length > 0x7fffffffu) return Finish(IDCANCEL, "主站没有此文件");
        // The announced length is limited before reserve takes that much memory.
        if (length > kUpdateMaxFileSize) return Finish(IDCANCEL, "文件过大");
        expected_ = length;
        buffer_.clear();
        buffer_.reserve(length);
    } else {
        std::vector<std::uint8_t> piece(kUpdatePieceSize + 1);
        std::uint32_t n = 0;
        if (Extended()) {
            std::uint32_t total = 0;
            n = static_cast<std::uint32_t>(std::max(0, DecodeExtFilePiece(piece.data(), piece.size(), &total)));
        } else {
            n = DecodeFilePiece(piece.data(), piece.size());
        }
        // The host's bytes never go past the length it announced.
        if (n > expected_ - buffer_.size()) return Finish(IDCANCEL, "数据长度不符");
        buffer_.insert(buffer_.end(), piece.begin(), piece.begin() + n);
        // A piece shorter than kUpdatePieceSize marks the end even if the length is not reached,
        // and that case is an error. A file of two and a half pieces ends on the short third one;
        // a file of exactly two ends on the second by its length, with no further request.
        if (buffer_.size() == expected_ || n < kUpdatePieceSize) {
            if (buffer_.size() != expected_) return Finish(IDCANCEL, "数据不完整");
            std::string error;
            plat::CreateFolders(plat::FolderOf(local_));
            const std::string_view bytes(reinterpret_cast<const char*>(buffer_.data()), buffer_.size());
            if (!plat::WriteFileReplace(plat::ResolveForCreate(local_), bytes, &error)) return Finish(IDCANCEL, error);
            g_DataUpdateRan = 1;
            return Finish(IDOK);
        }
    }
    // Both branches come here. After the info reply the buffer is empty and the offset is 0; after
    // two full pieces it is 2 * kUpdatePieceSize.
    const std::uint32_t offset = static_cast<std::uint32_t>(buffer_.size());
    if (!Send(kTagPiece, [&] {
            return Extended() ? rb->ExtReqFilePiece(remote_.c_str(), offset) : rb->ReqFilePiece(remote_.c_str(), offset);
        }))
        Finish(IDCANCEL, "没有连接");
}

void CUpdateDataDlg::Finish(INT_PTR result, const std::string& error) {
    KillTimer(kWatchdogTimer);
    // With tag_ at 0, OnReply drops any reply that still arrives.
    tag_ = 0;
    error_ = error;
    buffer_ = {};
    EndDialog(result);
}

void CUpdateDataDlg::OnTimer(UINT_PTR id) {
    if (id == kWatchdogTimer) Finish(IDCANCEL, "主站没有应答");
}

LRESULT CUpdateDataDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == UM_REPLY_ARRIVED) {
        OnReply(static_cast<int>(wp));
        return 0;
    }
    // Runs on a user's cancel as well, so the router lets go of this window however it was closed.
    if (msg == WM_DESTROY) {
        KillTimer(kWatchdogTimer);
        if (g_ReceiverHook) g_ReceiverHook(nullptr);
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}
