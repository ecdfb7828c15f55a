/*
 * Casts a unit to its view operations; a null unit gives null.
 */
#include "units/base/view_unit_ops.h"

#include "units/base/unit_base.h"

ViewUnitOps* ViewOpsOf(UnitBase* unit) { return dynamic_cast<ViewUnitOps*>(unit); }
