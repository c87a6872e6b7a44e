// Calls from the reading core into the parts of the program that own windows
// and timers: the main frame, the view, the lexicon window, the script
// sequencer. The core calls these functions by what they do; the program wires
// each to its window when it creates it. Unwired, they do nothing (command-line
// use), except the text measure, which counts a fixed average width.
#pragma once

#include <functional>

struct ReaderLinks {
  std::function<void()> stopScriptSequencer;
  std::function<void(int documentId)> giveLexiconDocumentId;
  std::function<void(const char* displayName)> showBibleNameInFrame;
  std::function<void()> repaintView;
  std::function<void(bool atEnd)> setViewEndOfText;
  std::function<int(const char* text, int length)> measureScreenText;  // pixels
  std::function<int()> viewWidth;                                      // pixels
  std::function<void(int command)> postFrameCommand;
};

ReaderLinks& Links();
void ResetLinks();

void StopScriptSequencer();
void GiveLexiconDocumentId(int documentId);
void ShowBibleNameInFrame(const char* displayName);
void RepaintView();
void SetViewEndOfText(bool atEnd);
// Width in pixels of text drawn with the screen's default font.
int MeasureScreenText(const char* text, int length);
int ViewWidth();
void PostFrameCommand(int command);

constexpr int kAverageCharWidth = 6;  // the unwired measure
constexpr int kDefaultViewWidth = 240;
