#include "controls/mark_hook.h"

namespace {
// Until the blocks subsystem registers, no instrument has a text mark.
int NoMarkText(std::string&, const InstrumentRecord*, BOOL, BOOL) { return 0; }
StockMarkTextFn g_markText = &NoMarkText;
}  // namespace

void SetStockMarkTextHook(StockMarkTextFn fn) { g_markText = fn ? fn : &NoMarkText; }

int CallStockMarkText(std::string& out, const InstrumentRecord* instrument, BOOL shortText, BOOL withTitle) {
    return g_markText(out, instrument, shortText, withTitle);
}
