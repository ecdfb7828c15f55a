#pragma once
// What the custom-layout factory, and the units it builds, read of their host
// view. The custom-layout view implements it beside its window class; a unit
// whose creation record says inLayoutView finds it by cross-casting ownerView.
#include <cstdint>

#include "units/base/unit_base.h"

namespace plat {
class Window;
}

class LayoutUnitHost {
public:
    // The six fixed-index instruments the view keeps (running indexes, -1 none).
    enum FixedIndex { kShComposite, kSzComponent, kHs300, kSmeBoard, kGrowthBoard, kHangSeng, kFixedIndexes };

    virtual ~LayoutUnitHost() = default;

    virtual plat::Window* UnitHostWindow() = 0;       // ownerView of its units
    virtual std::uint32_t ShownPageIndex() const = 0; // viewMode of its units
    virtual UnitTable* HostUnitTable() = 0;
    virtual int FixedIndexStock(FixedIndex which) const = 0;
    // The unit's cell is locked (its instrument does not follow the group).
    virtual bool IsUnitLocked(const UnitBase* unit) const = 0;
    // The K-line period code and the main-chart indicator code (301 + built-in
    // indicator) the view hands to a new K-line unit; -1 when not set.
    virtual int KLinePeriodCode() const { return -1; }
    virtual int MainIndicatorCode() const { return -1; }
    // Layout-setting mode: module windows are hidden and units show placeholders.
    virtual bool InLayoutSettingMode() const { return false; }
};

// The custom-layout host of a unit: null unless the unit was made by the
// custom-layout view and its owner implements the interface.
LayoutUnitHost* LayoutHostOf(const UnitBase& unit);
