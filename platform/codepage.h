// Windows code page 1252, the device's system code page, by a fixed table.
//
// The reader's single-byte text is code page 1252 whatever the host locale is;
// these conversions are the only way between it, wide text and UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The Unicode character of one code-page byte. The five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the
// same value, as Windows does, so every byte survives a round trip.
char32_t Cp1252ToUnicode(uint8_t byte);

// The code-page byte of a character, or -1 when the code page has none.
int UnicodeToCp1252(char32_t c);

std::wstring Cp1252ToWide(std::string_view text);
// Characters without a byte become '?'; *lossless tells whether any did.
std::string WideToCp1252(std::wstring_view text, bool* lossless = nullptr);

std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text, bool* lossless = nullptr);

std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);
