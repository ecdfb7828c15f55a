#pragma once
// Internal to the platform layer's .cpp files: the Qt widget that shows a
// top-level window, for the frame modes that the native window must follow
// (minimised, stays on top, moved by the pointer, flashing).
class QWidget;

namespace plat {
class Window;
}

namespace plat::internal {

// The native widget of w's top-level window; null when there is none.
QWidget* NativeWidgetOf(Window* w);
// True on a real display (not the offscreen or minimal platform).
bool RealDisplay();

}  // namespace plat::internal
