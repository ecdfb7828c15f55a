/*
 * Notes each accepted sound request in a log and then plays it if there is a device, WAV files
 * through the aplay program and beeps through Qt. The log is written before the device is looked
 * for, so it also counts where nothing can be heard. One mutex guards the log, and readers get a
 * copy.
 */
#include "platform/sound.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

#include "platform/process.h"
#include "platform/qt_internal.h"

namespace plat {
namespace {

std::mutex g_m;
SoundLog g_log;

// A RIFF/WAVE header; anything else is not played.
bool IsWav(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char h[12] = {};
    std::size_t n = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    // Bytes 4 to 7 hold the RIFF chunk size, which differs from file to file, so they are not
    // compared.
    return n == sizeof h && std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVE", 4) == 0;
}

bool HavePlayer() {
    // PATH is searched on the first call only; a later change is not seen.
    static const bool have = [] {
        const char* path = std::getenv("PATH");
        if (!path) return false;
        std::string p(path);
        std::size_t start = 0;
        while (start <= p.size()) {
            std::size_t end = p.find(':', start);
            if (end == std::string::npos) end = p.size();
            std::string cand = p.substr(start, end - start) + "/aplay";
            if (::access(cand.c_str(), X_OK) == 0) return true;
            start = end + 1;
        }
        return false;
    }();
    return have;
}

}  // namespace

bool SoundAvailable() {
    // Comes first because the platform name depends on the Qt application.
    internal::EnsureQtApp();
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return false;
    return ::access("/dev/snd", F_OK) == 0;
}

bool PlaySound(std::string_view path, DWORD flags) {
    if (path.empty() || (flags & SND_PURGE)) return true;  // nothing of ours keeps playing to stop
    std::string p(path);
    if (!IsWav(p)) return false;
    {
        // The lock ends before the player starts, so a synchronous sound does not block other
        // users of the log.
        std::lock_guard lk(g_m);
        g_log.lastFile = p;
        ++g_log.files;
    }
    if (SoundAvailable() && HavePlayer()) {
        Process proc;
        // A failed start does not change the result.
        if (StartProgram({"aplay", "-q", p}, {}, &proc)) {
            if (flags & SND_ASYNC) proc.Detach();
            else proc.Wait(-1);
        }
    }
    return true;
}

bool MessageBeep(UINT kind) {
    {
        std::lock_guard lk(g_m);
        g_log.lastBeep = kind;
        ++g_log.beeps;
    }
    if (SoundAvailable()) QApplication::beep();
    return true;
}

SoundLog GetSoundLog() {
    std::lock_guard lk(g_m);
    return g_log;
}

void ResetSoundLog() {
    std::lock_guard lk(g_m);
    g_log = SoundLog{};
}

}  // namespace plat
