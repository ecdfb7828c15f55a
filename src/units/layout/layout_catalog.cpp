/*
 * Hands out the registered page catalogue through a plain pointer, or a stateless empty one while
 * that pointer is null, so callers need no null check. The pointer is not owned: whoever registers
 * a catalogue must pass null before destroying it.
 */
#include "units/layout/layout_catalog.h"

namespace {

// No page list yet: no page, and number 1 is free.
class EmptyCatalog : public LayoutPageCatalog {
public:
    int Count() const override { return 0; }
    int SystemCount() const override { return 0; }
    const LayoutPageInfo* Entry(int) const override { return nullptr; }
    int FirstFreeNumber() const override { return 1; }
    int FindByName(const std::string&, int) const override { return -1; }
    int FindByShortName(const std::string&, int) const override { return -1; }
    void Reload() override {}
    bool Remove(int) override { return false; }
};

EmptyCatalog g_EmptyCatalog;
LayoutPageCatalog* g_Catalog = nullptr;

}  // namespace

LayoutPageCatalog& GetLayoutPageCatalog() { return g_Catalog ? *g_Catalog : g_EmptyCatalog; }

void SetLayoutPageCatalog(LayoutPageCatalog* catalog) { g_Catalog = catalog; }
