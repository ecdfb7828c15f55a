/*
 * Hands each registration to the static RegisterClass of the control concerned, so this function
 * holds no class names and keeps no state of its own.
 */
#include "platform/ctl_register.h"

#include "platform/ctl_datetime.h"
#include "platform/ctl_listview.h"
#include "platform/ctl_richtext.h"
#include "platform/ctl_tab.h"
#include "platform/ctl_tooltip.h"
#include "platform/ctl_treeview.h"

namespace plat {

void RegisterComplexControlClasses() {
    ListView::RegisterClass();
    TreeView::RegisterClass();
    TabControl::RegisterClass();
    DateTimePicker::RegisterClass();
    RichTextView::RegisterClass();
    ToolTip::RegisterClass();
}

}  // namespace plat
