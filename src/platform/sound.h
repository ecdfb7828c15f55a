#pragma once
// Sounds: a WAV file played asynchronously and the three system beeps. Without a
// sound device (tests, servers) nothing is played and nothing fails; what was asked
// is counted so tests can see it.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/types.h"

// PlaySound flags.
inline constexpr DWORD SND_SYNC = 0x0000;
inline constexpr DWORD SND_ASYNC = 0x0001;
inline constexpr DWORD SND_NODEFAULT = 0x0002;
inline constexpr DWORD SND_LOOP = 0x0008;
inline constexpr DWORD SND_NOSTOP = 0x0010;
inline constexpr DWORD SND_PURGE = 0x0040;
inline constexpr DWORD SND_FILENAME = 0x00020000;
// MessageBeep kinds (the icon flags of message boxes).
inline constexpr UINT MB_BEEP_SIMPLE = 0xFFFFFFFF;
inline constexpr UINT MB_BEEP_OK = 0x0000;
inline constexpr UINT MB_BEEP_QUESTION = 0x0020;
inline constexpr UINT MB_BEEP_EXCLAMATION = 0x0030;
inline constexpr UINT MB_BEEP_ASTERISK = 0x0040;

namespace plat {

// Plays a WAV file (path; SND_FILENAME implied). An empty path or SND_PURGE stops
// what plays. False when the file is missing or not a WAV file; true when it was
// handed to the device, or would have been when there is none.
bool PlaySound(std::string_view path, DWORD flags = SND_ASYNC);
// The system beeps: MB_BEEP_SIMPLE (0xFFFFFFFF), MB_BEEP_QUESTION, MB_BEEP_ASTERISK,
// MB_BEEP_EXCLAMATION, MB_BEEP_OK.
bool MessageBeep(UINT kind);

// Whether a sound device was found (false offscreen).
bool SoundAvailable();
// What was asked since the last reset: the last file and beep kind, and counts.
struct SoundLog {
    std::string lastFile;
    UINT lastBeep = 0;
    std::size_t files = 0;
    std::size_t beeps = 0;
};
SoundLog GetSoundLog();
void ResetSoundLog();

}  // namespace plat
