#include "platform/ctl_register.h"

#include "platform/ctl_listview.h"

namespace plat {

void RegisterComplexControlClasses() {
    ListView::RegisterClass();
}

}  // namespace plat
