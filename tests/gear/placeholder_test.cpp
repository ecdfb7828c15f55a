#include <gtest/gtest.h>
#include "libs/gear/gear.h"
TEST(Gear, Builds) { SUCCEED(); }
