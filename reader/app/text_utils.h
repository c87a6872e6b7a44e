// Single-byte text helpers with the reader's exact rules: which characters are
// separators or punctuation, how case is ignored (each byte OR 0x20), how far
// trimming goes. Text is zero-terminated code page 1252 throughout.
#pragma once

#include <cstddef>
#include <string>

// Code-page conversion at the window boundary: at most 1200 characters written,
// the terminator included. Each returns the number of characters written
// without the terminator.
size_t NarrowToWide(const char* text, wchar_t* out, size_t capacity = 1200);
size_t WideToNarrow(const wchar_t* text, char* out, size_t capacity = 1200);
std::wstring NarrowToWide(const char* text);   // at most 1199 characters
std::string WideToNarrow(const wchar_t* text);  // at most 1199 characters

char* CopyText(char* dst, const char* src);
char* AppendText(char* dst, const char* src);
// REQUIRES: dst has room for n + 1 bytes.
char* CopyTextMax(char* dst, const char* src, size_t n);
// Appends while dst's total length stays below n; REQUIRES: dst has n bytes.
char* AppendTextMax(char* dst, const char* src, size_t n);
int TextDiffers(const char* a, const char* b);
int BytesDiffer(const char* a, const char* b, size_t n);
int BytesDifferNoCase(const char* a, const char* b, size_t n);
int CompareUpper(const char* a, const char* b);
// Pointer to the first occurrence, or nullptr.
const char* FindSub(const char* text, const char* part);
const char* FindSubNoCase(const char* text, const char* part);
char* TrimLeft(char* text);
char* TrimRight(char* text);
int FirstNumber(char* text);
int ReplaceAll(char* text, const char* oldPart, const char* newPart);
void ReplaceByte(char* text, size_t n, char from, char to);
char* RemoveBlanksBeforeNumber(char* text);
bool IsDigit(const char* text);
bool IsDigit(char c);
bool HasDigit(const char* text);
bool IsDigitsAndBlanks(const char* text);
bool IsSeparator(char c);
bool IsPunctuation(char c);
char* UpperAscii(char* text);
char* UpperAsciiDropPunctuation(char* text);
char LowerAscii(char c);
// Tokeniser with its own state; the separator is a whole string.
const char* NextToken(const char* text, const char* separator);
