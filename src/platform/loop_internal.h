#pragma once
// Between the window and the event-loop halves of the platform layer (no Qt here).
#include <vector>

#include "platform/window.h"

namespace plat::internal {

// Event-loop side.
bool LoopExists();
bool OnUiThread();
void LoopWindowDestroyed(HWND h);  // fails sends to it, drops its timers and notices
void LoopRequestPaint();
void LoopMarkScreenDirty(Window* top);
void LoopPostInput(const Msg& m);  // UI thread

// Window side, called by the loop on the UI thread.
bool PaintPass();  // true when a paint message went out
void RefreshDirtyScreens(const std::vector<HWND>& tops);
void NoteDequeued(const Msg& m);  // key and button state
bool PreTranslateChain(Msg& m);   // the target and its ancestors
std::vector<Window*> TopLevelsSnapshot();

}  // namespace plat::internal
