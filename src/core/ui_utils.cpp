/*
 * Gives windows and long loops their common helpers for files, message pumping, timing, help,
 * menus and the tip window. Path arguments go through Native first, which replaces null by an
 * empty string. A long pass over the store combines three parts: StorePassGuard remembers the
 * generation, PumpMessagesInPass dispatches through PumpOnce, and BumpStoreGeneration makes the
 * guard report a change. PumpOnce and GetPollInterval ask the layers above through g_uiHooks,
 * where an unset function stands for the default answer. The tip window is owned here, made by
 * ShowTipWindow and freed by DestroyTipWindow or ResetUiUtils.
 */
#include "core/ui_utils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/core_hooks.h"
#include "core/globals.h"
#include "libs/gear/md5.h"
#include "platform/clock.h"
#include "platform/ctl_basic.h"
#include "platform/eventloop.h"
#include "platform/menu.h"
#include "platform/notifier.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/profile.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/window.h"

namespace fs = std::filesystem;

int g_ShortRefreshHQ = 0;
std::string g_CorpWeb = kDefaultCorpWeb;
StatusBarInstrument g_StatusStocks[kStatusStockRows] = {};

namespace {

UiStateHooks g_uiHooks;
// Guards compare this number for equality only; ResetUiUtils does not touch it.
std::atomic<std::uint32_t> g_storeGeneration{0};
std::unique_ptr<plat::Notifier> g_tipWindow;

// The system's names use '\\'.
std::string Native(const char* path) { return plat::JoinPath("", path ? path : ""); }

// Copies `text` into a buffer of `size` bytes, cut on a UTF-8 character boundary.
int CopyBounded(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    // One byte is kept for the NUL. With the bytes 61 E2 82 AC and size 3, n starts at 2, where 82
    // is a continuation byte, steps back to 1, where E2 starts a character, and only 61 is copied.
    // A text that fits has n equal to its length and skips the loop.
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// lstat looks at the link itself, but a trailing '/' would make it follow the link, so callers
// pass the path without one. A path that cannot be read counts as no link.
bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

// Names are appended straight to both paths, so each must end in '/'. The files of a level are
// copied before its subfolders; a file or folder that fails is left out of the count and the rest
// goes on.
int CopyFolder(const std::string& source, const std::string& target, bool recurse, int depth) {
    // Far deeper than any data folder; stops a cycle made by bind mounts and the like.
    if (depth > 64)
        return 0;
    int copied = 0;
    for (const plat::FoundEntry& e : plat::FindFiles(source + "*.*", plat::ListKind::Files)) {
        if (e.name.empty() || e.name[0] == '.' || IsLink(source + e.name))
            continue;
        const std::string to = target + e.name;
        if (plat::CopyFile(source + e.name, to, false)) {
            ClearReadOnlyFlag(to.c_str());
            ++copied;
        }
    }
    if (!recurse)
        return copied;
    for (const plat::FoundEntry& e : plat::FindFiles(source + "*.*", plat::ListKind::Folders)) {
        const std::string from = source + e.name + "/";
        if (e.name.empty() || e.name[0] == '.' || IsLink(source + e.name))
            continue;
        // Copying a folder into its own subfolder would never end.
        if (SameFolder(from, target))
            continue;
        const std::string to = target + e.name + "/";
        if (plat::CreateFolder(to))
            copied += CopyFolder(from, plat::ResolveExisting(to), true, depth + 1);
    }
    return copied;
}

// Makes up to eight passes over the queue. It returns 1 after the eighth even when handlers have
// posted more, so a handler that keeps posting to itself cannot hold the caller here.
int PumpOnce() {
    plat::EventLoop& loop = plat::EventLoop::Get();
    // A handler may post again; a few passes take what the first one left.
    for (int pass = 0; pass < 8; ++pass) {
        if (g_uiHooks.mainFrameReady && !g_uiHooks.mainFrameReady())
            return 0;  // closing: leave the queue to the frame's own loop
        if (!loop.PumpMessages())
            return 0;  // quitting
        if (loop.PendingCount() == 0)
            break;
    }
    // The last pass may itself have started closing the frame, so the caller is told to stop
    // rather than go on with its loop.
    if (g_uiHooks.mainFrameReady && !g_uiHooks.mainFrameReady())
        return 0;
    return 1;
}

}  // namespace

UiStateHooks& GetUiStateHooks() { return g_uiHooks; }

void ResetUiUtils() {
    g_uiHooks = UiStateHooks{};
    g_ShortRefreshHQ = 0;
    g_CorpWeb = kDefaultCorpWeb;
    std::memset(g_StatusStocks, 0, sizeof(g_StatusStocks));
    DestroyTipWindow();
}

// ---- Sounds ----

void PlayAlertBeep(int question) {
    if (question) {
        plat::MessageBeep(MB_BEEP_QUESTION);
        plat::MessageBeep(MB_BEEP_SIMPLE);
    } else {
        plat::MessageBeep(MB_BEEP_SIMPLE);
        plat::MessageBeep(MB_BEEP_ASTERISK);
    }
}

// ---- Files and folders ----

int ReadIniString(const char* section, const char* key, const char* def, char* buffer, int size,
                  const char* file) {
    if (!buffer || size <= 0)
        return 0;
    const std::string value =
        plat::GetProfileString(Native(file), section ? section : "", key ? key : "", def ? def : "",
                               static_cast<std::size_t>(size));
    return CopyBounded(value, buffer, size);
}

std::string GetProgramFolder() {
    return g_AppPath.empty() ? plat::ProgramFileFolder() : plat::WithTrailingSlash(g_AppPath);
}

int GetProgramFolder(char* buffer, int size) { return CopyBounded(GetProgramFolder(), buffer, size); }

int FileExists(const char* path) {
    const std::string p = Native(path);
    if (p.empty() || !plat::FileExists(p))
        return 0;
    std::FILE* f = plat::OpenFile(p, "rb");
    if (!f)
        return 0;
    std::fclose(f);
    return 1;
}

int CheckFileNotEmpty(const char* path, int* nonEmpty) {
    // Set before the first return, so the caller reads 0 here whenever the file cannot be opened.
    if (nonEmpty)
        *nonEmpty = 0;
    const std::string p = Native(path);
    if (p.empty() || !plat::FileExists(p))
        return 0;
    std::FILE* f = plat::OpenFile(p, "rb");
    if (!f)
        return 0;
    if (nonEmpty)
        *nonEmpty = GetFileLength(f) != 0 ? 1 : 0;
    std::fclose(f);
    return 1;
}

int GetFileMD5(const char* path, unsigned char digest[16]) {
    if (!digest)
        return 0;
    // Cleared before anything can fail, so a failed call leaves no earlier digest in the buffer.
    std::memset(digest, 0, 16);
    const std::string p = Native(path);
    std::string bytes;
    if (p.empty() || !plat::FileExists(p) || !plat::ReadWholeFile(p, bytes) || bytes.empty())
        return 0;
    gear::Md5Digest d{};
    if (!gear::MD5_Digest(bytes.data(), bytes.size(), d))
        return 0;
    std::memcpy(digest, d.data(), d.size());
    return 1;
}

int ClearReadOnlyFlag(const char* path) {
    const std::string p = plat::ResolveExisting(Native(path));
    struct stat st {};
    if (p.empty() || ::stat(p.c_str(), &st) != 0)
        return 0;
    if (st.st_mode & S_IWUSR)
        return 1;
    // The mask drops the file-type bits, which are no part of what chmod sets: mode 0444 becomes
    // 0644, and the other permission bits stay.
    return ::chmod(p.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0 ? 1 : 0;
}

int CopyFolderFiles(const char* source, const char* target, int recurse) {
    const std::string from = plat::ResolveExisting(plat::WithTrailingSlash(Native(source)));
    const std::string to = plat::ResolveExisting(plat::WithTrailingSlash(Native(target)));
    if (from.empty() || to.empty() || !plat::FolderExists(from) || !plat::FolderExists(to))
        return 0;
    return CopyFolder(plat::WithTrailingSlash(from), plat::WithTrailingSlash(to), recurse != 0, 0);
}

int DeleteMatchingFiles(const char* folder, const char* pattern) {
    if (!pattern || !*pattern)
        return 0;
    return plat::DeleteMatching(plat::WithTrailingSlash(Native(folder)) + Native(pattern));
}

int DeleteFolderTree(const char* folder) {
    std::string p = Native(folder);
    // A trailing '/' would make the lstat in IsLink follow a link to its target, so it is removed
    // before that test.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    p = plat::ResolveExisting(p);
    if (p.empty() || IsLink(p) || !plat::FolderExists(p))
        return 0;
    std::error_code ec;
    bool all = true;
    for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, so one entry that cannot be removed makes the result 0 but does not
        // end the loop.
        std::error_code rm;
        // remove_all removes a link itself, never what it points at.
        fs::remove_all(it->path(), rm);
        if (rm)
            all = false;
    }
    return all && !ec ? 1 : 0;
}

long GetFileLength(std::FILE* file) {
    if (!file)
        return 0;
    const long pos = std::ftell(file);
    if (pos < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    // The end position is the length. The old position is put back before returning, so a caller
    // in the middle of reading can go on.
    const long len = std::ftell(file);
    std::fseek(file, pos, SEEK_SET);
    return len < 0 ? 0 : len;
}

int IsFileModifiedWithin(const char* path, int minutes) {
    plat::FileInfo info;
    const std::string p = Native(path);
    if (p.empty() || !plat::StatPath(p, info) || !info.isRegular)
        return 0;
    // The division drops the part minute: with minutes = 5, an age of 299000 ms gives 4 and
    // counts, while 300000 ms gives 5 and does not. A time stamp in the future gives an age of 0
    // or less, which passes for positive minutes.
    const std::int64_t ageMinutes = (plat::NowMs() - info.mtimeMs) / 60000;
    return ageMinutes < minutes ? 1 : 0;
}

// ---- Application state and timing ----

int PumpMessages() { return PumpOnce(); }

std::uint32_t StoreGeneration() { return g_storeGeneration.load(std::memory_order_acquire); }

// The release order lets a pass that sees the new number also see the store writes made before the
// bump.
void BumpStoreGeneration() { g_storeGeneration.fetch_add(1, std::memory_order_acq_rel); }

int PumpMessagesInPass(const StorePassGuard& guard) {
    if (guard.StoreChanged())
        return 0;
    const int r = PumpOnce();
    // A handler run by PumpOnce can replace the store, so the guard is asked again; on 0 the
    // caller must not use pointers it took from the old store.
    return guard.StoreChanged() ? 0 : r;
}

int GetRefreshInterval(int fast) {
    if (g_NetCondition == 0)
        return 10000;
    return fast ? 3000 : 6000;
}

int GetPollInterval(int mode) {
    if (mode)
        return 6000;
    // Tested before the network, so the enhanced service gives 800 even when g_NetCondition is 0.
    if (g_uiHooks.enhancedQuoteService && g_uiHooks.enhancedQuoteService())
        return 800;
    if (g_NetCondition == 0)
        return 3000;
    return g_ShortRefreshHQ ? 800 : 1200;
}

// ---- Windows, menus and small helpers ----

int IsPointInRect(int left, int top, int right, int bottom, int x, int y) {
    return x > left && x < right && y > top && y < bottom ? 1 : 0;
}

void ClearRect(plat::Rect& rect) { rect = plat::Rect{}; }

int IsPointInDlgItem(plat::Window* window, UINT id, int x, int y) {
    if (!window || !window->IsWindow())
        return 0;
    plat::Window* item = window->GetDlgItem(id);
    if (!item)
        return 0;
    plat::Rect r = item->GetWindowRect();
    // The control's rectangle comes in screen coordinates and is converted in place to the client
    // coordinates of x and y.
    window->ScreenToClient(r);
    return r.Contains(plat::Point{x, y}) ? 1 : 0;
}

void SetMenuColumnBreak(int position, plat::Menu* menu) {
    if (menu && position >= 0)
        menu->SetColumnBreak(static_cast<UINT>(position), MF_BYPOSITION, true);
}

std::string HelpTarget() {
    if (!g_CorpWeb.empty())
        return "http://" + g_CorpWeb;
    return plat::ResolveExisting(GetProgramFolder() + "vuro.chm");
}

bool ShowHelp() {
    // The opener refuses anything but web addresses and existing files, so a
    // setting cannot make it run something.
    const std::string target = HelpTarget();
    return !target.empty() && plat::OpenWithDesktop(target);
}

int ShouldHideCategoryCmd(UINT commandId) {
    if (commandId == kCmdCategoryLocal) {
        const CoreHooks& h = GetCoreHooks();
        if (!h.getLocalStockList)
            return 1;
        const LocalStockEntry* list = nullptr;
        return h.getLocalStockList(&list) <= 0 ? 1 : 0;
    }
    if (commandId == kCmdCategoryExtMarket)
        return g_HasDS ? 0 : 1;
    return 0;
}

int IsStatusBarStock(const InstrumentRecord* rec) {
    if (!rec)
        return 0;
    for (const StatusBarInstrument& row : g_StatusStocks) {
        if (row.code[0] == '\0' || row.market != rec->market)
            continue;
        if (std::strncmp(row.code, rec->code, 6) == 0)
            return 1;
    }
    return 0;
}

bool IsColumnIdInBaseSet(int id) {
    if (id >= 0 && id <= 49)
        return id != 13 && id != 40;
    return (id >= 89 && id <= 99) || (id >= 107 && id <= 109) || (id >= 167 && id <= 174) ||
           (id >= 204 && id <= 272);
}

int OffsetIdForMode(int id, int mode) { return mode == 1 ? id + 101 : id + 1; }

void MaskLeadingChars(char* buffer, int length, int keep) {
    // Counts bytes: length 10 and keep 4 mask 6. A negative keep makes n larger than length, and
    // the min below holds it to length.
    const int n = length - keep;
    if (!buffer || n <= 0)
        return;
    std::memset(buffer, '*', static_cast<std::size_t>(std::min(n, length)));
}

void ShowTipWindow(const char* text, int seconds) {
    if (!g_tipWindow)
        g_tipWindow = std::make_unique<plat::Notifier>();
    plat::Notifier& tip = *g_tipWindow;
    // The look is set only when a window has just been created, which also happens when an earlier
    // one has gone. SetSkin comes before SkinSize because the text rectangle is derived from the
    // skin: 200 by 120 gives 10, 40, 190, 95.
    if (!tip.IsWindow() && tip.Create(nullptr)) {
        tip.SetSkin(plat::ResId(165));
        tip.SetTextFont("Arial", 90, 0, 4);
        tip.SetTextColor(0, 0xC80000);
        const plat::Size s = tip.SkinSize();
        tip.SetTextRect(plat::Rect{10, 40, s.cx - 10, s.cy - 25});
    }
    if (!tip.IsWindow())
        return;
    // The cap of 86400 seconds is 86400000 ms, well inside 32 bits; a negative value would turn
    // into a huge unsigned time.
    const int secs = std::clamp(seconds, 0, 24 * 3600);
    tip.Show(text ? text : "", 500, static_cast<DWORD>(secs) * 1000u, 500, 1);
}

plat::Notifier* GetTipWindow() { return g_tipWindow.get(); }

void DestroyTipWindow() { g_tipWindow.reset(); }

int ComboTextToHistory(plat::ComboBox* combo, char (*rows)[kHistoryRowSize], int itemCount, int maxRows) {
    if (!combo || !rows || maxRows <= 0)
        return 0;
    const int items = std::clamp(itemCount, 0, combo->GetCount());
    // The edit holds what was typed; the combo box's own text may lag behind it.
    std::string text = combo->GetEdit() ? combo->GetEdit()->GetWindowText() : combo->GetWindowText();
    const std::size_t b = text.find_first_not_of(" \t");
    text = b == std::string::npos ? std::string() : text.substr(b, text.find_last_not_of(" \t") - b + 1);

    std::vector<std::string> out;
    int found = -1;
    for (int i = 0; i < items && found < 0; ++i)
        if (combo->GetItemText(i) == text)
            found = i;
    // A text already in one of these rows trades places with row 0: items A, B, C and text C give
    // C, B, A.
    const int inRows = std::min(items, maxRows);
    if (text.empty() || (found >= 0 && found < inRows)) {
        for (int i = 0; i < inRows; ++i)
            out.push_back(combo->GetItemText(i));
        if (found > 0)
            std::swap(out[0], out[static_cast<std::size_t>(found)]);
    } else {
        // The new text leads, and an old copy of it beyond the rows is skipped. With maxRows 2,
        // items A, B, C and text C, the result is C, A.
        out.push_back(text);
        for (int i = 0; i < items && static_cast<int>(out.size()) < maxRows; ++i)
            if (i != found)
                out.push_back(combo->GetItemText(i));
    }
    // Rows past the returned count are not written.
    for (std::size_t i = 0; i < out.size(); ++i)
        plat::CopyToGbkField(rows[i], kHistoryRowSize, out[i]);
    return static_cast<int>(out.size());
}
