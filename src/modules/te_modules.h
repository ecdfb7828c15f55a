#pragma once
// The registry of plug-in modules ("TE_" modules): what the terminal knows of each
// one and the entry points it calls. A unit module (kind 0) gives the plug-in unit
// type 50 + its number, named "EXTERN%d_UNIT" with the number + 1; kinds 1 and 2
// are the menu plug-ins of the main frame. UI thread only.
//
// Until the plug-in loader fills it from the plug-in folder, the registry holds
// what start-up or a test registers.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "core/records.h"
#include "platform/types.h"

struct HWND__;
using HWND = HWND__*;

inline constexpr int kPluginUnitTypeBase = 50;   // unit type of module number 0
inline constexpr int kPluginUnitNames = 100;     // EXTERN1_UNIT .. EXTERN100_UNIT
inline constexpr int kModuleNameChars = 40;

struct TEModuleEntry {
    std::string name;  // at most 40 characters (longer names are cut on registration)
    int id = 0;        // the module's number
    int kind = 0;      // 0 unit module, 1 and 2 menu plug-ins
    int unitType = -1; // 50 + id for unit modules; set on registration
    std::uint8_t hidden = 0;        // not offered in the unit menu
    std::uint8_t refresh = 0;       // 0 none, 1 whole-market quote refresh, above 1 both refreshes
    std::uint8_t followsStock = 0;  // the unit follows the current instrument

    // Entry points; an empty one is a function the module does not export. The
    // last argument of each unit call is the unit's instance number.
    std::function<int(HWND parent, char* buffer260, int instance)> TE_ShowModule;
    std::function<int(int instance)> TE_ExitModule;
    std::function<int(int width, int height, int instance)> TE_ArrangeWnd;
    std::function<int(int market, const InstrumentRecord* record, int instance)> TE_SetCurrentGPCode;
    std::function<int(UINT message, UINT wParam, int lParam, int instance)> TE_ProcMsg;
    std::function<int(HWND frame, int a, int b, int c)> TE_ShowFunc;  // menu plug-ins
};

class TEModuleRegistry {
public:
    // Adds a module; null when the name is empty or taken, or a unit module's number
    // lies outside 0 .. 99. Entries never move while the registry lives.
    TEModuleEntry* Register(TEModuleEntry entry);
    // The entry of that name, null when none.
    TEModuleEntry* FindModule(const std::string& name);
    // Name of the unit module (kind 0) of that unit type, null when none.
    const char* FindModuleByType(int unitType) const;
    // The n-th module of a kind in registry order, null when none.
    TEModuleEntry* NthModule(int kind, int n);
    int Count() const { return static_cast<int>(entries_.size()); }
    // The i-th module in registry order, null outside 0 .. Count() - 1.
    TEModuleEntry* At(int i) { return i >= 0 && i < Count() ? &entries_[static_cast<std::size_t>(i)] : nullptr; }
    void Clear() { entries_.clear(); }

private:
    std::deque<TEModuleEntry> entries_;
};

extern TEModuleRegistry g_TEModuleRegistry;
