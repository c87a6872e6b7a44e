// Which script the open text is shown in, and the internal mapping that shows
// transliterated Greek as Unicode Greek when no Greek font is used.
#pragma once

#include <string>

// 1 plain, 2 Greek through the internal mapping, 3 Greek in a Greek font,
// 4 Hebrew (drawn right to left).
int ScriptKind();

// Transliterated Greek to Unicode Greek small and capital letters; a double
// quote becomes final sigma; every other byte is kept (code page 1252).
std::wstring GreekMapText(const char* text);
