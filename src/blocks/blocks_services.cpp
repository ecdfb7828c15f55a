#include "blocks/blocks_services.h"

#include "blocks/marks.h"
#include "controls/mark_hook.h"

void InstallBlocksServices() { SetStockMarkTextHook(&GetStockMarkText); }
