#pragma once
// Windows stay inside the available area of their screen (the screen less its panels), their
// window-manager frame included: a window that reaches beyond it is moved up and left until it
// fits, never beyond the area's top-left.
#include <QMargins>

class QWidget;

// What a window manager puts around the window: the frame the platform reports where it is
// known, and on each side at least a usual title bar and border. A window has no known frame
// before a window manager has decorated it (after its first showing), and a layout made before
// then must leave room for the title bar all the same.
QMargins FrameAllowance(const QWidget* window);
// The height the window's client area can have on its screen (its frame allowance taken off); a
// large value when there is no screen.
int AvailableClientHeight(const QWidget* window);
// Moves the top-level window inside its screen's available area where it reaches out of it.
void KeepInsideScreen(QWidget* window);
// Centres the top-level window, frame allowance included, on its screen's available area.
void CentreOnScreen(QWidget* window);
