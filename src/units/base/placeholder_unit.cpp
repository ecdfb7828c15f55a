/*
 * Stands in for a unit and logs what it is told. A message is recorded first, then the answer
 * callback may settle it, and only after that do the built-in replies or the base run. Exports and
 * set-up calls are logged on the unit too, where a host or test can read them.
 */
#include "units/base/placeholder_unit.h"

#include <cstdio>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"

namespace {
constexpr int kFont = 12;
constexpr int kGreyWord = 1;  // frame colour: a hint, not content
}  // namespace

PlaceholderUnit::PlaceholderUnit(const UnitCreateInfo* info, int unitType) : UnitBase(info), unitType_(unitType) {}

std::vector<PlaceholderUnit::Received> PlaceholderUnit::ReceivedOf(UINT message) const {
    std::vector<Received> out;
    for (const Received& r : received)
        if (r.message == message)
            out.push_back(r);
    return out;
}

void PlaceholderUnit::Paint() {
    UnitCanvas canvas(*this);
    plat::Dc* dc = canvas.Dc();
    if (!dc)
        return;
    const UnitTypeInfo* info = FindUnitTypeInfo(unitType_);
    // An unknown type or an empty role leaves the unit without text.
    if (!info || !info->role[0])
        return;
    plat::Font* old = g_DrawHelper.SelectFont(dc, kFont);
    g_DrawHelper.DrawTextStr(dc, localRect, SchemeColor(kGreyWord), DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                             info->role);
    g_DrawHelper.RestoreFont(dc, old);
}

int PlaceholderUnit::ProcessMsg(UINT message, UINT wParam, int lParam) {
    received.push_back({message, wParam, lParam});
    // An empty optional means that the callback declines; a contained 0 is a real answer and ends
    // the handling.
    if (answer)
        if (std::optional<int> a = answer(message, wParam, lParam))
            return *a;
    switch (message) {
    case UNIT_PAINT:
        // The request passes through ProcessMsg again, so it is logged after the paint message and
        // the callback may answer it.
        if (wParam == 1 && stockIndex != -1)
            ProcessMsg(UNIT_REQUEST_DATA, static_cast<UINT>(lParam), 0);
        Paint();
        return 1;
    case UNIT_REQUEST_DATA:
        return 1;
    default:
        return UnitBase::ProcessMsg(message, wParam, lParam);
    }
}

const InstrumentRecord* PlaceholderUnit::OverlayAt(int i) const {
    return i >= 0 && i < static_cast<int>(overlays.size()) ? overlays[static_cast<std::size_t>(i)] : nullptr;
}

bool PlaceholderUnit::ExportData(const std::string& path, int kind) {
    // The attempt is logged even when nothing gets written.
    exports.emplace_back(path, kind);
    if (!exportWrites) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(exportText.data(), 1, exportText.size(), f) == exportText.size();
    // fclose flushes buffered data, so a write error may appear only here. It stands first in the
    // condition so that the file is closed after a short write too.
    return std::fclose(f) == 0 && ok;
}

plat::Window* PlaceholderUnit::UnitTooltip(int i) {
    return i >= 0 && i < static_cast<int>(tooltips.size()) ? tooltips[static_cast<std::size_t>(i)] : nullptr;
}

UnitClass PlaceholderUnitClass(int unitType) {
    UnitClass c;
    c.create = [unitType](const UnitCreateInfo& info) -> UnitBase* { return new PlaceholderUnit(&info, unitType); };
    c.setup = [](UnitBase& unit, const UnitSetupCall& call) {
        // Units of another class are left alone.
        if (auto* p = dynamic_cast<PlaceholderUnit*>(&unit))
            p->setupCalls.push_back(call);
    };
    return c;
}
