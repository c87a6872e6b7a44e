// The device root: a host folder that stands in for the handheld's file system.
//
// The reader names files the way the device does ("\My Documents\bible\Kjv.pdb",
// "bible.ini"). MapDevicePath turns such a name into a host path under the
// root: the leading backslash is dropped, the name is split at "\" and "/",
// and each part is matched case-insensitively against what exists. No path may
// leave the root. While no root is set (command-line tools), names are host
// paths and pass through unchanged.
#pragma once

#include <string>
#include <string_view>

// Chooses the root: the option's value, else $VELLICOR_DEVICE, else
// $XDG_DATA_HOME/vellicor/device (~/.local/share/vellicor/device). *isDefault
// tells whether it is the last, the one folder the reader may create.
std::string ResolveDeviceRoot(const char* optionValue, bool* isDefault = nullptr);

// Makes hostDir the root, creating "My Documents/Bible" and "Windows/Fonts" in
// it when they are missing. A missing hostDir is created only when
// createMissing is set (the default device); otherwise it is an error that
// names it. A folder that cannot be written is used read-only (nothing is
// created in it; see DeviceRootReadOnly). False (with *error set) when the
// folder does not exist or cannot be created.
bool SetDeviceRoot(const std::string& hostDir, std::string* error = nullptr, bool createMissing = true);
// Whether the root was found read-only when it was set.
bool DeviceRootReadOnly();
// Claims the root for this program, so that one reader runs per device: an
// exclusive lock on ".vellicor.lock" in it, held until ClearDeviceRoot. False,
// with *error naming the folder, when another program holds it. A read-only
// root without the lock file cannot be claimed and needs not be (nothing is
// written to it): true.
bool ClaimDeviceRoot(std::string* error = nullptr);
// Forgets the root (and gives up a claim on it).
void ClearDeviceRoot();
bool HasDeviceRoot();
const std::string& DeviceRoot();

// Device path (code page 1252) to host path (UTF-8). False when the path would
// leave the root or is empty. A part that matches nothing existing keeps its own
// spelling, so a new file can be named.
bool MapDevicePath(std::string_view devicePath, std::string* hostPath);

// Files shipped with the program (the one-year daily-reading plan) are read
// as the device's "\Program Files\Vellicor" folder, where a Pocket PC keeps a
// program's own files: a file there is the one in "data" beside the program
// (the build tree; a test program looks one folder up) or in the installed
// "share/vellicor". Nothing is ever written there.
constexpr const char* kProgramFilesFolder = "\\Program Files\\Vellicor\\";
// The host path of a shipped file, by its bare name; "" when there is none.
std::string FindProgramDataFile(std::string_view name);
// The host folder of the running program; "" when it cannot be told.
std::string ProgramFolder();

// The host folder of the "Bible" document project: <root>/My Documents/Bible
// (in whatever case it exists). "" while no root is set.
std::string BibleProjectFolder();

// Name helpers shared by the device and the registry, both of which ignore
// case as Windows CE does. Names are UTF-8; a byte that is not valid UTF-8
// compares as itself.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
// The name as SameNameIgnoringCase compares it: two names are the same exactly
// when their folded forms are equal (a key for hash tables).
std::u32string FoldedName(std::string_view name);
// Strict UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool IsValidUtf8(std::string_view text);
