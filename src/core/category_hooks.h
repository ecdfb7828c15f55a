#pragma once
// What the classification manager asks of the subsystems above it. Each hook does
// the least until its subsystem registers the real one; ResetCategoryHooks() puts
// the defaults back (tests too).
#include <functional>

struct IndexDefRecord;

struct CategoryHooks {
    // The start-up option choosing the YHHY scheme over SWHY (application options).
    // Default: off.
    std::function<bool()> useYhhy;
    // Membership of the concept and style blocks named by a text, by running index
    // (blocks and user lists). Default: not a member.
    std::function<bool(const char* blockName, int runningIndex)> isInConceptBlock;
    std::function<bool(const char* blockName, int runningIndex)> isInStyleBlock;
    // Whether an index definition is an industry index of the scheme in use (market
    // categories). Default: the VYNNHY scheme, kind 2 with a five-character text.
    std::function<bool(const IndexDefRecord&)> isIndustryIndexDefForScheme;
    // Seconds since midnight for the user signal cache (dates). Default: GetNowSeconds.
    std::function<int()> nowSeconds;
};

CategoryHooks& GetCategoryHooks();
void ResetCategoryHooks();
