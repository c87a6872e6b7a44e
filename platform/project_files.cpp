// The project-file enumeration over the device's "My Documents" folders.
#include "platform/project_files.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/files.h"

namespace {

// "*.*" and "*" match everything; "*.ext" matches that extension (any case).
bool Matches(const std::string& path, const char* pattern) {
  // A null or empty pattern also matches every file.
  if (!pattern || !*pattern || std::strcmp(pattern, "*.*") == 0 || std::strcmp(pattern, "*") == 0) return true;
  if (pattern[0] == '*' && pattern[1] == '.') {
    // Skipping only the star keeps the dot: "*.pdb" becomes ".pdb", so a name that merely ends in
    // "pdb" without the dot does not match.
    std::string ext = pattern + 1;
    return path.size() >= ext.size() && SameNameIgnoringCase(path.substr(path.size() - ext.size()), ext);
  }
  // Any other pattern is compared whole with the name after the last backslash; a star elsewhere
  // in it is an ordinary character.
  size_t slash = path.find_last_of('\\');
  return SameNameIgnoringCase(path.substr(slash == std::string::npos ? 0 : slash + 1), pattern);
}

}  // namespace

int EnumProjectsFiles(ProjectFileCallback callback, unsigned projectObject, unsigned flags, const char* project,
                      const char* pattern, void* param) {
  if (!callback || !project || !SameNameIgnoringCase(project, "Bible")) return 0;
  if (BibleProjectFolder().empty()) return 0;
  std::vector<std::string> files = ListBibleProjectFiles();
  int reported = 0;
  for (const std::string& path : files) {
    if (!Matches(path, pattern)) continue;
    // The path points into files, so it is valid only until this function returns; a callback that
    // keeps it must copy the text.
    ProjectFileInfo info{1, 0, path.c_str()};
    // Counted before the call, so the file at which the callback stops is included.
    ++reported;
    if (!callback(&info, param)) break;
  }
  return reported > 0 ? reported : 1;
}
