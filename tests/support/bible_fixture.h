// Bible files for tests, made with the database builder: from verses, or from
// a ready text stream (tagged texts), written into a temporary folder.
#pragma once

#include <string>
#include <vector>

struct FixtureVerse {
  int book, chapter, verse;
  std::string text;
};

struct FixtureOptions {
  bool zlib = true;
  int dbVersion = 9;
  int recordTextSize = 4096;
  int documentId = 1;
};

// Verses of the given chapters, each "Verse B.C.V of the fixture text." with
// the chapter's real KJV verse count.
std::vector<FixtureVerse> FixtureChapters(const std::vector<std::pair<int, int>>& bookChapters);

// Writes a line-format Bible to path; returns false (with a test failure) when
// the builder refuses.
bool WriteFixtureBible(const std::string& path, const std::vector<FixtureVerse>& verses,
                       const FixtureOptions& options = {});

// Writes a Bible whose text stream is given as is (lines ending in "\n"); the
// chapter index is made from its "bb" lines and its "<vB.C.V>" tags.
bool WriteFixtureStream(const std::string& path, const std::string& stream, const FixtureOptions& options = {});
