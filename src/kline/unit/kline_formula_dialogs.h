#pragma once
// The formula dialogs the chart's commands open: the indicator chooser, the
// parameters, the usage text and saving the panes as a template. The dialogs live in the chart
// dialogs' folder, which builds on this one and fills the table at start-up;
// while an entry is empty the command does what the unit base does.
#include <functional>
#include <string>

#include "formula/indicator_templates.h"

namespace plat {
class Window;
}

// What the chooser answers after OK.
struct IndicatorChoice {
    int number = -1;
    int special = 0;         // a special drawing (type 6) was chosen
    float values[16] = {};   // the parameter values shown for it
};

struct KLineFormulaDialogs {
    // (owner, engine type 0/2/3, parameter set, current name (GBK), main-chart
    // flag) -> true on OK with *out filled.
    std::function<bool(plat::Window* owner, int type, int paramSet, const std::string& current, int mainChart,
                       IndicatorChoice* out)>
        chooseIndicator;
    // (owner, type, number, parameter set): the parameter dialog, modal; true
    // when the formula was found and shown.
    std::function<bool(plat::Window* owner, int type, int number, int paramSet)> adjustParams;
    // (owner, type, name (GBK)): the usage text, modal.
    std::function<void(plat::Window* owner, int type, const std::string& name)> showUsage;
    // (owner, the panes as a template): the save dialog, modal; true when the
    // template table changed.
    std::function<bool(plat::Window* owner, const IndicatorTemplateRecord& record)> saveTemplate;
};
KLineFormulaDialogs& GetKLineFormulaDialogs();
