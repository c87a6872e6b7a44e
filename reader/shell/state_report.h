// The reader's state as a run reports it (vellicor --print-state): one
// "name=value" line each for the location bar, the Bible, the screen, the
// zoom, the verses in sight, the keyboard focus, the open sheet, box or help
// window, the view's selection and the clipboard.
#pragma once

#include <string>

class CMainFrame;

// The lines, UTF-8, each ending in "\n". A value's line breaks are written
// "\n" and its backslashes "\\", so that every value stays on its line.
// frame may be null (the reader ended before its window was made).
std::string ReaderStateReport(CMainFrame* frame);

// One value as it is written: CR LF, a lone CR or LF as "\n", "\" as "\\".
std::string EscapeStateValue(const std::wstring& value);
