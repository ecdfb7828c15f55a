#pragma once
// Registration of the window classes of the complex controls: "SysListView32",
// "SysTreeView32", "SysTabControl32", "SysDateTimePick32", "RichEdit20A" and
// "tooltips_class32" (idempotent). RegisterControlClasses calls it; creating a
// control object of one of these kinds registers its own class as well.
namespace plat {
void RegisterComplexControlClasses();
}
