// The device screen on the desktop at any size. Every window of the reader
// works in device pixels; with the scaled screen on, the main frame sits in a
// desktop window that draws it, and everything shown over it (sheets, message
// boxes, menus), at one factor. Text and lines are drawn at the scaled size;
// taps and drags map back through the same factor before any window hears
// them.
//
// The screen follows the window: the device screen is the window's size
// divided by the zoom (so a larger window shows more text at the same size),
// never smaller than the handheld's 240 x 320 (a window too small for that at
// the zoom draws 240 x 320 smaller, to fit). In the handheld mode the device
// screen stays 240 x 320 and is drawn as large as the window allows,
// proportions kept, the spare area plain. Zoom, mode and window size are kept
// in the desktop's settings.
//
// Without it (the tests' default) the frame is a plain 240 x 320 top-level
// window and the factor is 1.
#pragma once

// How the next main frame starts on the scaled screen. Zero / negative
// values take what the desktop's settings remember, else the defaults (zoom
// 2, the window 240 x 320 at the zoom, the screen following the window).
struct ScreenStart {
  double zoom = 0;           // 0.5-8
  int width = 0, height = 0;  // the window's size in desktop pixels
  int handheld = -1;          // 1: the handheld's 240 x 320; 0: follow the window
  bool remember = false;      // keep zoom, mode and size in the desktop settings
};

// Turns the scaled screen on for the main frame made next. A zoom given
// without a size starts the window at 240 x 320 device pixels at that zoom;
// a size given is kept as it is. A size from the settings or from the zoom
// is kept within the desktop's available area.
void UseScaledScreen(const ScreenStart& start);
// The same with a zoom and nothing else (0: what the settings remember).
void UseScaledScreen(double zoom, bool rememberSize);
bool ScaledScreenInUse();
// Main frames made from now on are plain windows again (tests).
void EndScaledScreen();

// The factor the device screen is drawn at now (1 without the scaled
// screen): the zoom, or less where the window is too small for 240 x 320 at
// the zoom; in the handheld mode the factor that fits the window.
double ScreenScale();
// The zoom chosen (what --scale and the zoom keys set), whatever the mode.
double ScreenZoom();
// The main frame's size in device pixels now; false without a main frame
// made while the scaled screen was on (the frame is then 240 x 320).
bool GetDeviceScreenSize(int* width, int* height);

// The zoom keys: one step larger (+1) or smaller (-1), or back to 2 (0).
// False, and nothing changes, when the step cannot show anything larger or
// the zoom is at its end (0.5 or 8). In the handheld mode the window is
// resized to 240 x 320 at the new zoom where the desktop has room.
bool StepScreenZoom(int direction);
// The handheld mode on or off (a menu's check mark reads it).
void SetHandheldScreen(bool on);
bool HandheldScreen();

// The desktop window that shows the device screen: its size in desktop
// pixels, and resizing it as the user would (tests). False / nothing without
// a scaled main frame.
bool GetScreenWindowSize(int* width, int* height);
void ResizeScreenWindow(int width, int height);

// The desktop window itself (a QGraphicsView; tests), or nullptr.
class QWidget;
QWidget* ScreenWindow();

// The largest factor at which the handheld's screen fits in width x height.
double FitScreenScale(int width, int height);
