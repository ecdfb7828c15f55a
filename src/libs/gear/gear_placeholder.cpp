#include "libs/gear/gear.h"
