// The Pocket PC shell's project-file enumeration: calls back once for each
// file of a document project (a folder of "My Documents" on the device). Here
// only the "Bible" project exists, the device's "My Documents/Bible" folder,
// and every file is described by its full device path (type 1).
#pragma once

struct ProjectFileInfo {
  int type;             // 0: object-store id (not used here), 1: path
  unsigned objectId;    // type 0
  const char* path;     // type 1: "\My Documents\Bible\KjvBible.pdb"
};

// Returns true to go on with the next file.
using ProjectFileCallback = bool (*)(const ProjectFileInfo* info, void* param);

// Positive on success (the number of files reported, at least 1 when the
// project folder exists), 0 when the project does not exist. Files matching
// pattern ("*.*" is every file) are reported in name order.
int EnumProjectsFiles(ProjectFileCallback callback, unsigned projectObject, unsigned flags, const char* project,
                      const char* pattern, void* param);
