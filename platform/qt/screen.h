// The device screen on the desktop at any size. Every window of the reader
// works in device pixels (the screen is 240 x 320); with the scaled screen on,
// the main frame sits in a desktop window that draws it, and everything shown
// over it (sheets, message boxes, menus), scaled by one factor: the largest
// that fits the window, proportions kept, the spare area plain. Text and lines
// are drawn at the scaled size; taps and drags map back through the same
// factor before any window hears them.
//
// Without it (the tests' default) the frame is a plain 240 x 320 top-level
// window and the factor is 1.
#pragma once

// Turns the scaled screen on for the main frame made next. scale > 0 is the
// starting factor (any fraction); 0 starts from the size remembered in the
// desktop's settings, or factor 2 when there is none. The starting window is
// kept within the desktop's available area. With rememberSize the window's
// size is stored in the desktop's settings whenever it changes.
void UseScaledScreen(double scale, bool rememberSize);
bool ScaledScreenInUse();
// Main frames made from now on are plain windows again (tests).
void EndScaledScreen();

// The factor the device screen is drawn at now (1 without the scaled screen).
double ScreenScale();

// The desktop window that shows the device screen: its size in desktop
// pixels, and resizing it as the user would (tests). False / nothing without
// a scaled main frame.
bool GetScreenWindowSize(int* width, int* height);
void ResizeScreenWindow(int width, int height);

// The desktop window itself (a QGraphicsView; tests), or nullptr.
class QWidget;
QWidget* ScreenWindow();

// The largest factor at which the screen fits in width x height.
double FitScreenScale(int width, int height);
