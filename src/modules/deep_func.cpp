#include "modules/deep_func.h"

DeepFunc g_pfnDeepFunc = nullptr;
