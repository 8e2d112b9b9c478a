#pragma once
// Windows stay inside the available area of their screen (the screen less its panels): a window
// that reaches beyond it is moved up and left until it fits, never beyond the area's top-left.
class QWidget;

// The height the window's client area can have on its screen (its frame taken off); a large value
// when there is no screen.
int AvailableClientHeight(const QWidget* window);
// Moves the top-level window inside its screen's available area where it reaches out of it.
void KeepInsideScreen(QWidget* window);
