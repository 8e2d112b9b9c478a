#pragma once
// The window-message step of the waits that run on the GUI thread during an exchange with a
// printer (Context::ProcessMessages; DelayWithMessages, WaitTicksProcessing and the waits for a
// reply call it between their short steps). Paint, timer, system and posted events are handled,
// so the windows stay alive; user input (mouse, keys, wheel, touch, shortcuts, context menus) is
// held back and handled once the exchange has ended and the event loop runs again, so that a
// click cannot start a second exchange on the port inside the running one. The input is kept in
// its order, never dropped.
//
// Waits that must take a Stop or a Close (a transfer's settle) run on a worker thread while the
// window's own event loop takes the input, the window's other controls disabled.
#include <functional>

class QCoreApplication;

// Handles the pending window messages once, holding user input back as above (GUI thread only).
void ProcessMessagesHoldingInput();

// The step for Context::ProcessMessages: ProcessMessagesHoldingInput on the application's thread,
// nothing on any other thread (a wait on a worker just waits).
std::function<void()> MakeGuiMessageStep(QCoreApplication& app);
