// Reads a database file back for "vellicor-db info": the container fields, the
// record list and, for a text database, the header fields of record 0 with the
// chapter index and the character map. Its own small reader, checked against
// the bytes it was given; it shares nothing with the reader's code. A file is
// read a piece at a time (the header, the record list, the records described),
// never whole, so a file of any size is described in little memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using InfoLines = std::vector<std::pair<std::string, std::string>>;

// Reads up to n bytes at offset into *out (fewer at the end of the file);
// false on a read error.
using ReadBytesAt = std::function<bool(uint64_t offset, size_t n, std::string* out)>;

// False (with *error) when the container is damaged; what could be read
// before the damage is still in *lines.
bool DescribeDatabase(uint64_t fileSize, const ReadBytesAt& read, InfoLines* lines, std::string* error);
// The same for a file in memory, and for a file by its path (refused, with
// the reason, when it is missing, a folder, a pipe or a device).
bool DescribeDatabase(std::string_view file, InfoLines* lines, std::string* error);
bool DescribeDatabaseFile(const std::string& path, InfoLines* lines, std::string* error);

// What keeps a Bible text database from being read, in a few words ("the
// header's record text size is 0"), or "" when its container and header look
// sound. Checks the container, the header fields the reader relies on, the
// chapter index against the text records and the first text record's length
// against the record text size.
std::string TextDatabaseProblem(const std::string& path);
