// The about box's build number from the compiler's date and time texts.
#include <gtest/gtest.h>

#include "libs/gear/build_no.h"

TEST(MakeBuildNo, DateAndTimeTextsBecomeTheNumber) {
    struct Case {
        const char* date;
        const char* time;
        const char* number;
    };
    const Case cases[] = {
        {"Feb  6 2012", "11:26:12", "20120206.1126"},
        {"Dec 31 1999", "23:59:59", "19991231.2359"},
        {"Jan 10 2026", "00:00:00", "20260110.0000"},
        // Not of the compiler's form.
        {"Feb 6 2012", "11:26:12", ""},
        {"Fbr  6 2012", "11:26:12", ""},
        {"Feb  0 2012", "11:26:12", ""},
        {"Feb 32 2012", "11:26:12", ""},
        {"Feb  6 2012", "24:00:00", ""},
        {"Feb  6 2012", "11:26", ""},
        {"Feb  6 20x2", "11:26:12", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(gear::MakeBuildNo(c.date, c.time), c.number) << c.date << " " << c.time;
}
