#pragma once
// The home-page views hear when the layout pages change (a page saved, renamed
// or deleted), so that their page links follow. A home-page view is a view of
// the class "CHomePageView" in the open-view registry.
#include "platform/types.h"

inline constexpr UINT UM_HOME_PAGES_CHANGED = 6055;
inline constexpr const char* kHomePageViewClass = "CHomePageView";

// Posts 6055 to every open home-page view; answers how many were told.
int NotifyHomePageViews();
