#pragma once
// The main frame's private window messages are numbered here, each number once.
#include "platform/types.h"

inline constexpr UINT UM_DRAWLINE_ADDED = 0x859;  // posted by the line store's Add; wParam the tool id
