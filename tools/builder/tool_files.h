// File access shared by the vellicor-db commands: reading a whole source file
// and writing a finished database so that a failed build never leaves half a
// database behind.
#pragma once

#include <string>

// Reads the regular file at `path` into *bytes; false if it is missing, not a
// regular file or cannot be read.
bool ReadWholeFile(const std::string& path, std::string* bytes);

// Writes beside the target and renames over it; false (with *error) when
// either step fails, the temporary file removed.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error);
// Removes path under its lock; a missing file is no error.
bool RemoveFileIfPresent(const std::string& path, std::string* error);
