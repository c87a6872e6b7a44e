// The reader's string table: messages 35000-35007, the application title
// 57344, the short copyright notices 3103-3119 and the About page's banner.
#pragma once

#include <string>

// The string with this id; false (and *text empty) when the table has none.
bool LoadString(int id, std::wstring* text);
// The string, or "" when the table has none.
std::wstring LoadString(int id);

// The About page's version banner.
const std::wstring& VersionBanner();
