#pragma once
// User options ([Other] of user.ini) that the layers below the application read.
// The application's options loader fills them; until it runs they hold its defaults.

extern int g_LeftHQInfo;  // 1: the quote column stands left of the main chart
