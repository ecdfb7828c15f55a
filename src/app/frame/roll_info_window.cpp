#include "app/frame/roll_info_window.h"

#include <cstring>

#include "app/frame/frame_events.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "platform/paths.h"
#include "platform/text.h"

std::vector<RollText> RollRowTitles(int row) {
    std::vector<RollText> out;
    for (int slot = 0; slot < kRollSlots; ++slot) {
        if ((g_InfoSwitches.rollInfoSlow[slot] != 0) != (row == 1)) continue;
        const char* data = g_RollTitles[slot];
        std::size_t at = 0;
        // NUL-separated GBK titles; the count is the library's, the bytes bound it.
        for (int i = 0; i < g_RollTitleCounts[slot] && at < static_cast<std::size_t>(kRollSlotBytes); ++i) {
            const std::size_t len = strnlen(data + at, static_cast<std::size_t>(kRollSlotBytes) - at);
            if (len > 0) out.push_back(RollText{plat::GbkToUtf8(std::string(data + at, len)), 0});
            at += len + 1;
        }
    }
    return out;
}

void InstallRollInfoServices() { GetFrameHooks().rollTitles = [](int row) { return RollRowTitles(row); }; }

RollInfoDlg* OpenFrameRollInfoWindow(plat::Window* frame) {
    return OpenRollInfoWindow(frame, plat::JoinPath(g_HomePath, "user.ini"), g_TopMost != 0);
}
