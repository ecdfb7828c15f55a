/*
 * Turns a unit type number into a built unit, using a table of classes that starts with defaults
 * and a table of module adapters that starts empty; entries of both can be replaced one by one.
 * CreateLayoutUnit joins the steps: it empties the slot, fills the creation record, builds the
 * unit, makes the set-up calls of its type, stores it and sends the first instrument. K-line units
 * receive their period and indicator after that. Styles and user list entries are resolved to
 * running indexes on the way.
 */
#include "units/base/unit_factory.h"

#include <array>
#include <cstdio>

#include "controls/frame_hooks.h"
#include "core/builtin_indicators.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/ui_utils.h"
#include "formula/formula_engine.h"
#include "modules/te_modules.h"
#include "platform/paths.h"
#include "units/base/module_host_unit.h"
#include "units/base/placeholder_unit.h"
#include "units/base/tv_unit.h"
#include "units/base/unit_host.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"

namespace {

namespace ut = unit_types;
namespace us = unit_styles;

// An empty UnitClass is a valid answer: its create is null, and CreateUnitOfType then returns
// null. The blank unit and the module host have no setup, so set-up calls for them are dropped.
UnitClass DefaultClass(int type) {
    const UnitTypeInfo* info = FindUnitTypeInfo(type);
    if (!info)
        return {};
    switch (info->build) {
    case UnitBuild::Class:
        return PlaceholderUnitClass(type);
    case UnitBuild::ModuleHost:
        return {[](const UnitCreateInfo& i) -> UnitBase* { return new ModuleHostUnit(&i, ""); }, nullptr};
    case UnitBuild::Blank:
        return {[](const UnitCreateInfo& i) -> UnitBase* { return new TV_UNIT(&i); }, nullptr};
    case UnitBuild::None:
        break;
    }
    return {};
}

struct Tables {
    std::array<UnitClass, ut::kCount> classes;
    std::array<UnitAdapterFactory, ut::kCount> adapters;
    Tables() { ResetClasses(); }
    void ResetClasses() {
        for (int t = 0; t < ut::kCount; ++t)
            classes[t] = DefaultClass(t);
    }
};

// Built on first use, so registering a class does not depend on the order in which static objects
// of different source files are initialised.
Tables& T() {
    static Tables t;
    return t;
}

bool InTable(int type) { return type >= 0 && type < ut::kCount; }
// CreateUnitAdapter indexes the adapter array on this answer alone, so the type table may mark
// only numbers below ut::kCount as ModuleHost.
bool IsBuiltinModuleType(int type) {
    const UnitTypeInfo* info = FindUnitTypeInfo(type);
    return info && info->build == UnitBuild::ModuleHost;
}

// Styles of the fixed-index charts (intraday 53 .. 58, K-line 102 .. 107).
int FixedIndexOfStyle(int style) {
    // The offset is later cast to FixedIndex, so both style ranges have to follow the order of
    // that enum. Styles 54 and 103 both give 1.
    if (style >= us::kZstShdp && style <= us::kZstHsi)
        return style - us::kZstShdp;
    if (style >= us::kFxtShdp && style <= us::kFxtHsi)
        return style - us::kFxtShdp;
    return -1;
}

int FirstStockOfStyle(LayoutUnitHost& host, int style, std::int16_t initialStock) {
    const int fixed = FixedIndexOfStyle(style);
    if (fixed >= 0)
        return host.FixedIndexStock(static_cast<LayoutUnitHost::FixedIndex>(fixed));
    int entry = -1;
    if (style == us::kZstZxg0 || style == us::kFxtZxg0 || style == us::kZstZxg1 || style == us::kFxtZxg1)
        entry = 0;
    else if (style == us::kZstZxg2 || style == us::kFxtZxg2)
        entry = 1;
    // A list that is too short, or an entry the store cannot find, gives a negative index, and the
    // unit starts with initialStock instead.
    if (entry >= 0) {
        const int s = UserListStock(static_cast<std::size_t>(entry));
        return s >= 0 ? s : initialStock;
    }
    return initialStock;
}

std::string PageTemplate(const char* pattern, int unitNo) { return WebPageTemplate(pattern, OffsetIdForMode(unitNo, 1)); }

// The set-up calls of the layout factory for a freshly built unit.
void SetUpLayoutUnit(int type, int style, int unitNo, plat::Window* view, UnitBase& unit) {
    auto call = [&](UnitSetupCall c) { SetUpUnit(type, unit, c); };
    switch (type) {
    case ut::kHqGrid:
        call({UnitSetupOp::GridSetup, 1, style - us::kGridBase, unitNo, view, {}});
        return;
    case ut::kGlhq:
        call({UnitSetupOp::RelatedList, 0, 0, 0, view, {}});
        return;
    case ut::kZlgjt:
    case ut::kZlfxb:
        call({UnitSetupOp::DisplayMode, type == ut::kZlgjt ? 1 : 2, 0, 0, nullptr, {}});
        return;
    default:
        break;
    }
    const char* pattern = nullptr;
    switch (type) {
    case ut::kGpPjPage: pattern = "webs\\gppjpage_%d.htm"; break;
    case ut::kHyPjPage: pattern = "webs\\hypjpage_%d.htm"; break;
    case ut::kGpPage: pattern = "webs\\gppage_%d.htm"; break;
    case ut::kHyPage: pattern = "webs\\hypage_%d.htm"; break;
    case ut::kObPage: pattern = "webs\\obpage.htm"; break;
    default: return;
    }
    if (type == ut::kGpPjPage || type == ut::kHyPjPage)
        call({UnitSetupOp::IndustryMode, type == ut::kHyPjPage ? 1 : 0, 0, 0, nullptr, {}});
    // The pattern obpage.htm has no %d; snprintf ignores the surplus number.
    call({UnitSetupOp::UrlTemplate, 0, 1, 0, nullptr, PageTemplate(pattern, unitNo)});
    call({UnitSetupOp::CaptionButton, 0, 0, 0, nullptr, {}});
}

}  // namespace

std::string WebPageTemplate(const char* pattern, int number) {
    char name[64];
    std::snprintf(name, sizeof(name), pattern, number);
    return plat::JoinPath(g_AppPath, name);
}

bool RegisterUnitClass(int type, UnitClass cls) {
    if (!InTable(type))
        return false;
    T().classes[type] = std::move(cls);
    return true;
}

void ResetUnitClasses() { T().ResetClasses(); }

UnitBase* CreateUnitOfType(const UnitCreateInfo& info) {
    if (!InTable(info.unitType))
        return nullptr;
    const UnitClass& c = T().classes[info.unitType];
    return c.create ? c.create(info) : nullptr;
}

void SetUpUnit(int type, UnitBase& unit, const UnitSetupCall& call) {
    if (!InTable(type))
        return;
    // The class is looked up again by type, so the entry must not change between building a unit
    // and setting it up. Otherwise the setup of one class would receive a unit of another.
    const UnitClass& c = T().classes[type];
    if (c.setup)
        c.setup(unit, call);
}

bool RegisterUnitAdapter(int type, UnitAdapterFactory factory) {
    if (!IsBuiltinModuleType(type))
        return false;
    T().adapters[type] = std::move(factory);
    return true;
}

void ResetUnitAdapters() {
    for (UnitAdapterFactory& f : T().adapters)
        f = nullptr;
}

std::unique_ptr<UnitModuleAdapter> CreateUnitAdapter(const UnitCreateInfo& info, const std::string& moduleName) {
    // A factory that returns null is treated like a missing one: the plain adapter is built
    // instead.
    if (IsBuiltinModuleType(info.unitType))
        if (const UnitAdapterFactory& f = T().adapters[info.unitType])
            if (std::unique_ptr<UnitModuleAdapter> a = f(info))
                return a;
    return std::make_unique<UnitModuleAdapter>(info, moduleName);
}

LayoutUnitHost* LayoutHostOf(const UnitBase& unit) {
    if (!unit.inLayoutView || !unit.ownerView)
        return nullptr;
    // The cast gives null when the view is not a LayoutUnitHost, so callers must test the result
    // even for a unit with inLayoutView set.
    return dynamic_cast<LayoutUnitHost*>(unit.ownerView);
}

UnitBase* CreateLayoutUnit(LayoutUnitHost& host, std::int16_t initialStock, int type, int style, int unitNo,
                           UnitBase** slot) {
    if (!slot)
        return nullptr;
    // The old unit is deleted before the new one is built. Clearing the slot in between means that
    // code reached during construction finds it empty, not pointing at a deleted unit.
    delete *slot;
    *slot = nullptr;

    UnitCreateInfo info;
    info.ownerView = host.UnitHostWindow();
    info.viewMode = host.ShownPageIndex();
    info.unitTable = host.HostUnitTable();
    info.unitNo = unitNo;
    info.unitType = type;
    // The fixed-index intraday styles are an instrument choice, not a chart form.
    info.unitStyle = style >= us::kZstShdp && style <= us::kZstZxg2 ? 0 : style;
    info.inLayoutView = 1;

    UnitBase* unit = nullptr;
    if (InTable(type)) {
        unit = CreateUnitOfType(info);
        if (unit)
            SetUpLayoutUnit(type, style, unitNo, info.ownerView, *unit);
    } else if (type >= ut::kFirstPlugin && type < ut::kPluginEnd) {
        // Both plug-in fields must be in the record before the unit is constructed, because
        // UnitBase copies them there. A type without a registered module leaves the unit null.
        info.isPlugin = 1;
        if (const char* name = g_TEModuleRegistry.FindModuleByType(type)) {
            const std::string moduleName = name;
            if (const TEModuleEntry* e = g_TEModuleRegistry.FindModule(moduleName))
                info.pluginFollowsStock = e->followsStock;
            unit = new ModuleHostUnit(&info, moduleName);
        }
    } else if (type == ut::kEmpty && style == -1) {
        unit = new UnitBase(&info);  // the empty unit of a layout
    }
    *slot = unit;
    if (!unit)
        return nullptr;

    // Takes the original style, because info.unitStyle is 0 for styles 53 to 61: style 54 still
    // has to select its fixed index here. Nothing is sent when the cell is locked.
    SetLayoutUnitStock(host, unit, static_cast<std::int16_t>(FirstStockOfStyle(host, style, initialStock)));

    if (type == ut::kFxt) {
        const int period = host.KLinePeriodCode();
        if (period != -1)
            unit->ProcessMsg(UNIT_SET_PERIOD, static_cast<UINT>(period), 0);
        // Code 301 stands for the first built-in name, so 303 reads entry 2. The formula engine's
        // number for that name is what gets sent; a code outside the table, a missing engine or an
        // unknown name sends nothing.
        const int k = host.MainIndicatorCode() - 301;
        if (k >= 0 && k < kBuiltinIndicatorCount && g_pFormulaCalc) {
            const std::string name(kBuiltinIndicatorNames[k]);
            const int number = g_pFormulaCalc->GetIndexNo(0, name.c_str());
            if (number >= 0)
                unit->ProcessMsg(UNIT_SET_MAIN_INDICATOR, static_cast<UINT>(number), 0);
        }
    }
    return unit;
}

int SetLayoutUnitStock(LayoutUnitHost& host, UnitBase* unit, std::int16_t runningIndex) {
    if (!unit || host.IsUnitLocked(unit))
        return 0;
    // The cast turns -1 into 0xFFFF, which UnitBase::SetStock reads back as -1.
    unit->ProcessMsg(UNIT_SET_STOCK, static_cast<std::uint16_t>(runningIndex), 0);
    return 1;
}

int UserListCount() {
    const auto& hook = GetFrameHooks().userStockList;
    return hook ? static_cast<int>(hook().size()) : 0;
}

int UserListStock(std::size_t n) {
    const auto& hook = GetFrameHooks().userStockList;
    if (!hook || !g_pStockDataManager)
        return -1;
    // Entries hold a code and a market, not a running index, so the index is looked up in the
    // store on each call.
    const std::vector<UserListEntry> list = hook();
    if (n >= list.size())
        return -1;
    return g_pStockDataManager->GetIndexByCode(list[n].code.c_str(), list[n].market);
}
