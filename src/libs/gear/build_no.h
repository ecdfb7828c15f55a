#pragma once
// The build number of the about box: from the compiler's build date ("Feb  6
// 2012", the __DATE__ form) and time ("11:26:12", __TIME__) it makes
// "YYYYMMDD.hhmm" ("20120206.1126"); "" when either text is not of that form.
#include <string>
#include <string_view>

namespace gear {

std::string MakeBuildNo(std::string_view date, std::string_view time);

}  // namespace gear
