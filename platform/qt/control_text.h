// How template controls show their texts on the desktop: the dialog font
// (the device's 11-pixel face at the device's letter width), texts narrowed
// to fit the rectangles the templates give them, the device's check and radio
// marks, and static controls that end in a rule. For the window layer's own
// sources only (Qt types); FitTextWidth in controls.h is the public face.
#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

// The font of template controls.
QFont DialogFont();

// Gives a control its font, the one FitTextWidth narrows from.
void SetDesignFont(QWidget* w, const QFont& font);

// Check box and radio button marks of the device's size.
void UseDeviceButtonLook(QWidget* button);

// A list or combo box got a line / lost lines: its font is fitted to its
// widest line (kept as lines come, so a long list is not measured again).
void FitNewLine(QWidget* w, const QString& line);
void FitAllLines(QWidget* w);

// A static control. One whose text ends in a rule (a run of three or more
// dashes, as "Text Display ----") draws its words and then one unbroken
// line to its right end, at the height of a dash.
class DeviceLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
