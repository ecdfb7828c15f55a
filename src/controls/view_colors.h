#pragma once
// How an open view takes up a new colour scheme. The views that know how live in
// the analysis-unit framework and the quote grid, above this layer: they are
// reached by their run-time class name through the receivers registered here.
//
// Built in: the composite views ("CComView", "CComView2") are sent
// UM_SCHEME_CHANGED. The grid, report and fund views ("CGridView" with argument 1,
// "CHisView" with 2, "CJJView" with 1) re-colour themselves through receivers
// that the quote-grid subsystem registers; until it does they are left alone, as
// is every other view.
#include <functional>
#include <string_view>

#include "platform/types.h"

namespace plat {
class Window;
}

inline constexpr UINT UM_SCHEME_CHANGED = 0x8BE;
inline constexpr UINT UM_APPLY_SCHEME = UM_SCHEME_CHANGED;  // the name the application side uses

using ViewColorReceiver = std::function<void(plat::Window& view)>;

// Sets the receiver of views of that run-time class (or derived from it); an
// empty function removes it.
void SetViewColorReceiver(std::string_view className, ViewColorReceiver receiver);
// Back to the built-in receivers only.
void ResetViewColorReceivers();

// Lets one view pick up the new colours; a null view or one without a receiver is left alone.
void RefreshViewColors(plat::Window* view);
