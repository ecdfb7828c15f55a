/*
 * Supplies one shared set of replaceable callbacks, filled with defaults on first use and restored
 * by assigning a fresh default set.
 */
#include "core/category_hooks.h"

#include <cstring>

#include "core/category_manager.h"
#include "core/dates.h"

namespace {

CategoryHooks MakeDefaults() {
    CategoryHooks h;
    h.useYhhy = [] { return false; };
    h.isInConceptBlock = [](const char*, int) { return false; };
    h.isInStyleBlock = [](const char*, int) { return false; };
    h.isIndustryIndexDefForScheme = [](const IndexDefRecord& def) {
        // The bounded length keeps the test inside the field: "10203" passes, "102" does not.
        return def.kind == 2 && strnlen(def.text, sizeof(def.text)) == 5;
    };
    h.nowSeconds = [] { return GetNowSeconds(); };
    return h;
}

}  // namespace

CategoryHooks& GetCategoryHooks() {
    static CategoryHooks hooks = MakeDefaults();
    return hooks;
}

void ResetCategoryHooks() { GetCategoryHooks() = MakeDefaults(); }
