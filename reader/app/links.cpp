/*
 * Keeps one table of callbacks and forwards the core's calls through it. Each forwarder tests its
 * slot first, because calling an empty std::function throws std::bad_function_call.
 */
#include "reader/app/links.h"

// Built on the first call and handed out by reference, so a caller can save, replace and restore
// the whole table, as ReadingContextScope does.
ReaderLinks& Links() {
  static ReaderLinks links;
  return links;
}

void ResetLinks() { Links() = ReaderLinks{}; }

void StopScriptSequencer() {
  if (Links().stopScriptSequencer) Links().stopScriptSequencer();
}

void GiveLexiconDocumentId(int documentId) {
  if (Links().giveLexiconDocumentId) Links().giveLexiconDocumentId(documentId);
}

void ShowBibleNameInFrame(const char* displayName) {
  if (Links().showBibleNameInFrame) Links().showBibleNameInFrame(displayName);
}

void RepaintView() {
  if (Links().repaintView) Links().repaintView();
}

void SetViewEndOfText(bool atEnd) {
  if (Links().setViewEndOfText) Links().setViewEndOfText(atEnd);
}

int MeasureScreenText(const char* text, int length) {
  if (Links().measureScreenText) return Links().measureScreenText(text, length);
  // Unwired, 10 bytes measure 60 pixels.
  return length * kAverageCharWidth;
}

int ViewWidth() {
  if (Links().viewWidth) return Links().viewWidth();
  return kDefaultViewWidth;
}

void PostFrameCommand(int command) {
  if (Links().postFrameCommand) Links().postFrameCommand(command);
}
