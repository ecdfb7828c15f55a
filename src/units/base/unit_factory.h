#pragma once
// Building units by type: the constructor table that the unit classes register
// in (by app/, as their subsystems land), the adapter table of the built-in
// modules, and the factory of the custom-layout view.
//
// Until a class is registered, every type whose class the type table names
// gets a PlaceholderUnit (placeholder_unit.h); 37 is TV_UNIT; 24, 25, 26, 28, 48
// and 49 are ModuleHostUnits with the plain adapter unless one is registered;
// 10, 12, the unnamed numbers and plug-in types without a module stay null.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "units/base/unit_base.h"

class LayoutUnitHost;
class UnitModuleAdapter;

namespace plat {
class Window;
}

// Set-up calls the layout factory makes right after it constructed a unit.
enum class UnitSetupOp {
    GridSetup,      // type 8: a = mode (1), b = category (style - 800), c = unit number, view, empty rect
    RelatedList,    // type 22: GLHQ_UNIT::Create(view, a = list mode 0)
    DisplayMode,    // types 39, 40: ZLGJT_UNIT::SetMode(a = 1 or 2)
    IndustryMode,   // types 42, 43: PJPAGE_UNIT::SetIndustryMode(a = 0 or 1)
    UrlTemplate,    // types 42 .. 46: WEB_UNIT::SetUrlTemplate(text, a = navigate 0, b = per instrument 1)
    CaptionButton,  // types 42 .. 46: WEB_UNIT::SetCaptionButton(a = 0)
};
struct UnitSetupCall {
    UnitSetupOp op = UnitSetupOp::GridSetup;
    int a = 0;
    int b = 0;
    int c = 0;
    plat::Window* view = nullptr;
    std::string text;
    friend bool operator==(const UnitSetupCall&, const UnitSetupCall&) = default;
};

// A unit class as the tables know it.
struct UnitClass {
    // Builds the unit; the result belongs to the caller (deleted through UnitBase).
    std::function<UnitBase*(const UnitCreateInfo& info)> create;
    // Carries out a set-up call on a unit `create` built; null drops them.
    std::function<void(UnitBase& unit, const UnitSetupCall& call)> setup;
};

// Registers the class of a type 0 .. 49 in place of its default; false outside.
bool RegisterUnitClass(int type, UnitClass cls);
// Back to the defaults (tests; start-up before registering).
void ResetUnitClasses();
// The unit of info.unitType (0 .. 49) from the table, null when the type builds nothing.
UnitBase* CreateUnitOfType(const UnitCreateInfo& info);
// Hands a set-up call to the class of `type`.
void SetUpUnit(int type, UnitBase& unit, const UnitSetupCall& call);

// Adapters of the built-in modules (types 24, 25, 26, 28, 48, 49).
using UnitAdapterFactory = std::function<std::unique_ptr<UnitModuleAdapter>(const UnitCreateInfo& info)>;
bool RegisterUnitAdapter(int type, UnitAdapterFactory factory);
void ResetUnitAdapters();
// The registered adapter of info.unitType, else the plain adapter of the module name.
std::unique_ptr<UnitModuleAdapter> CreateUnitAdapter(const UnitCreateInfo& info, const std::string& moduleName);

// The URL template of a web-page unit: the program folder joined with one of the
// built-in page names ("webs\\gppage_%d.htm" ...), its %d the number given.
std::string WebPageTemplate(const char* pattern, int number);

// ---- The custom-layout view's factory ------------------------------------------------
// Builds the unit of `type` and `style` for slot `unitNo`: deletes what *slot held,
// stores the new unit or null, and gives it its first instrument: a fixed index
// for styles 53 .. 58 and 102 .. 107, the first 自选股 entry for 59, 60, 108, 109,
// the second for 61 and 110 (else initialStock), initialStock otherwise. A new
// K-line unit then gets the view's period code (2249) and main-chart indicator (2250).
UnitBase* CreateLayoutUnit(LayoutUnitHost& host, std::int16_t initialStock, int type, int style, int unitNo,
                           UnitBase** slot);
// The 自选股 list: its length, and entry n (0-based) as a running index (-1 when
// the list is shorter or the store no longer holds the entry).
int UserListCount();
int UserListStock(std::size_t n);
// Sends 5084 unless the unit is null or its cell is locked; 1 when it sent.
int SetLayoutUnitStock(LayoutUnitHost& host, UnitBase* unit, std::int16_t runningIndex);
