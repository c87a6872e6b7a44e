// English book names for the importer: the names SWORD writes in its exports
// ("I Samuel", "Revelation of John"), full names, OSIS ids and the usual
// abbreviations, each mapped to the reader's book number (1-66 the Protestant
// canon, 67-84 the deuterocanonical books).
#pragma once

#include <string>
#include <string_view>

// The book number of a name, or 0 when the name is not known. Case, blanks and
// full stops are ignored, and a leading roman numeral ("II Kings") counts as
// the digit ("2 Kings").
int BookNumberFromName(std::string_view name);

// The full English name of a book ("Genesis", "1 Samuel"), or "" outside 1-84.
const char* BookEnglishName(int book);
