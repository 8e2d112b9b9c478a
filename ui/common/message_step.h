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
// window's own event loop takes the input, the window's other controls disabled. An exchange that
// runs on the GUI thread is left by a close of its window or Escape (ExchangeWayOut).
#include <functional>

class QAbstractButton;
class QCoreApplication;
class QWidget;
struct Context;
struct StopClickTarget;
struct WayOutTarget;

// Handles the pending window messages once, holding user input back as above (GUI thread only).
void ProcessMessagesHoldingInput();

// The step for Context::ProcessMessages: ProcessMessagesHoldingInput on the application's thread,
// nothing on any other thread (a wait on a worker just waits).
std::function<void()> MakeGuiMessageStep(QCoreApplication& app);
// The GUI's waits of the context: ProcessMessages as MakeGuiMessageStep, and ExchangeStopped true
// on the application's thread once the innermost ExchangeWayOut has taken its stop.
void UseGuiWaitSteps(Context& ctx, QCoreApplication& app);

// What a stop leaves of the window whose exchange it ends.
enum class WayOutStop {
    // A window whose exchange is its purpose (a tool window): Escape or a close ends the exchange,
    // then the window closes.
    ClosesWindow,
    // A window that goes on after its exchange (the main window, a form whose exchange is a side
    // step of filling it in, as the printer dialog's connection test): Escape ends the exchange
    // and nothing else; the window stays open with what was typed. A close ends the exchange,
    // then the window closes as a close always does.
    EndsExchange,
};

// While it lives (GUI thread, around an exchange with the printer that runs on it), the window
// shows that it waits (the wait cursor, and its title after the text of "Lang_WaitPrinterEscStops",
// which begins with the key that stops), and a close of the window, a click on its own Close button
// (the button named btnClose, enabled) or Escape pressed in it during the message steps is taken as
// a stop: Context::ExchangeStopped answers true from then on (with UseGuiWaitSteps), so the running
// wait and every later one of the exchange end at once, no further byte is written and no port
// opened; the exchange's message boxes are not shown any more (a question answers Cancel); and
// once this object has gone the window closes, or stays open as `stop` says. The stop holds on
// after this object has gone, until the window's handler that ran the exchange has returned to the
// event loop: whatever the handler goes on with (a result box, a further exchange of the window)
// shows no box, writes no byte and opens no port. The message steps
// then take the window system's input, holding all of it back but the close, the Close button's
// click and the Escape.
// A window that is shown but not yet on the screen (the window system has still to map it) is
// waited for first, in message steps, up to Timing.WindowOnScreenWaitMs, so that it shows its
// wait before the exchange begins.
// One within another of the same window is a part of it: the whole shows the wait and ends as the
// whole's `stop` says. A window without such an exchange running closes and takes Escape as it
// always does, and its own close() during the exchange closes it at once.
class ExchangeWayOut {
public:
    ExchangeWayOut(Context& ctx, QWidget* window, WayOutStop stop = WayOutStop::ClosesWindow);
    ~ExchangeWayOut();
    ExchangeWayOut(const ExchangeWayOut&) = delete;
    ExchangeWayOut& operator=(const ExchangeWayOut&) = delete;

    // A stop taken so far that leaves the window open (Escape in a window of EndsExchange, or
    // StopKeepingWindow): what the window shows of its exchange's end is that it stopped.
    bool StoppedKeepingWindow() const;
    // The window's own Stop (its button's click taken in the message steps, StopClickDuringWaits):
    // a stop as Escape's, which ends the exchange and nothing else, whatever `stop` says (a close
    // or an Escape still closes the window).
    void StopKeepingWindow();

private:
    Context* ctx_;
    WayOutTarget* target_;
    WayOutTarget* outer_;  // the registration this one replaces while it lives
};

// For a window that speaks to the printer as it opens: call from its setVisible override, after the
// base class's. The first time the window becomes visible, `open` runs, now that the window system
// has shown it (its show event comes before that: an exchange started there runs before the
// window is on the screen, and its Escape goes to the window below). `opened` keeps the once.
void OpenWhenShown(QWidget* window, bool visible, bool& opened, const std::function<void()>& open);

// What the user must know of a stop itself (a printer left inside a command that only its restart
// ends, a write that the stop left unsaved): `show` runs with the context's boxes as they were
// before the way out, so that its box is shown while a stop taken by a way out holds the
// exchange's other boxes back.
void WithBoxesPastStop(Context& ctx, const std::function<void()>& show);

// While it lives (GUI thread), a click on `button` in the message steps does not wait for the
// exchange's end: it calls onClick at once and is taken (never replayed later), so a Stop clicked
// during a wait on the GUI thread reaches the stop flag the wait looks at, and can never come back
// as a click on what the button shows after the exchange. A click is the mouse's release over the
// button (its press taken with it) or the space key's release while the button has the focus, the
// button enabled. The steps then also take the window system's input, so that the click can come;
// every other input is held back as above.
class StopClickDuringWaits {
public:
    StopClickDuringWaits(QAbstractButton* button, std::function<void()> onClick);
    ~StopClickDuringWaits();
    StopClickDuringWaits(const StopClickDuringWaits&) = delete;
    StopClickDuringWaits& operator=(const StopClickDuringWaits&) = delete;

private:
    StopClickTarget* target_;
    StopClickTarget* outer_;  // the registration this one replaces while it lives
};
