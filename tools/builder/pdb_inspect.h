// Reads a database file back for "vellicor-db info": the container fields, the
// record list and, for a text database, the header fields of record 0 with the
// chapter index and the character map. Its own small reader, checked against
// the bytes it was given; it shares nothing with the reader's code.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using InfoLines = std::vector<std::pair<std::string, std::string>>;

// False (with *error) when the container is damaged; what could be read
// before the damage is still in *lines.
bool DescribeDatabase(std::string_view file, InfoLines* lines, std::string* error);
