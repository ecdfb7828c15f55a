#include "core/user_options.h"

int g_LeftHQInfo = 0;
