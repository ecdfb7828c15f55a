#include "formula/formula_data_flag.h"

int g_FormulaCursorDataFlag = 0;
