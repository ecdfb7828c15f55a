/*
 * Checks that the build description text mentions both Qt 6 and OpenSSL.
 */
#include <gtest/gtest.h>

#include "platform/build_info.h"

TEST(BuildInfo, NamesTheLibraries) {
    std::string s = plat::BuildInfo();
    EXPECT_NE(s.find("Qt 6"), std::string::npos);
    EXPECT_NE(s.find("OpenSSL"), std::string::npos);
}
