#include "modules/te_modules.h"

#include "platform/text.h"

TEModuleRegistry g_TEModuleRegistry;

TEModuleEntry* TEModuleRegistry::Register(TEModuleEntry entry) {
    entry.name = plat::Utf8CutToGbkBytes(entry.name, kModuleNameChars);
    if (entry.name.empty() || FindModule(entry.name))
        return nullptr;
    if (entry.kind == 0) {
        if (entry.id < 0 || entry.id >= kPluginUnitNames)
            return nullptr;
        entry.unitType = kPluginUnitTypeBase + entry.id;
    } else {
        entry.unitType = -1;
    }
    entries_.push_back(std::move(entry));
    return &entries_.back();
}

TEModuleEntry* TEModuleRegistry::FindModule(const std::string& name) {
    if (name.empty())
        return nullptr;
    for (TEModuleEntry& e : entries_)
        if (e.name == name)
            return &e;
    return nullptr;
}

const char* TEModuleRegistry::FindModuleByType(int unitType) const {
    for (const TEModuleEntry& e : entries_)
        if (e.kind == 0 && e.unitType == unitType)
            return e.name.c_str();
    return nullptr;
}

TEModuleEntry* TEModuleRegistry::NthModule(int kind, int n) {
    if (n < 0)
        return nullptr;
    for (TEModuleEntry& e : entries_)
        if (e.kind == kind && n-- == 0)
            return &e;
    return nullptr;
}
