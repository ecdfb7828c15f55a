#include "modules/rz_module.h"

int SendToRZModule(int /*kind*/, const std::string& /*path*/) {
    // No edition of this system loads the RZ module, so nothing takes the record.
    return 0;
}
