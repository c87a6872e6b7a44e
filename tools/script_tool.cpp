/*
 * Implements two commands that run the reader's own code without its window: one runs a start-up
 * script, the other prints a month of a reading plan. Both work on state that the reader's core
 * keeps globally, so they clear the device root and reset the core before they begin. The script
 * command then fills the profile, loads the start settings from it, installs a recording host and
 * runs the script, in that order, and takes the host away again before it returns. Results go to
 * standard output and problems to standard error.
 */
#include "tools/script_tool.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/codepage.h"
#include "platform/device.h"
#include "platform/registry.h"
#include "reader/app/core_reset.h"
#include "reader/app/start_settings.h"
#include "reader/db/companion.h"
#include "reader/db/daily_plan.h"
#include "reader/script/recording_host.h"
#include "reader/script/script.h"

const char kScriptToolUsage[] =
    "  vellicor-db script FILE.ini [--device DIR]\n"
    "      Runs a start-up script as the reader would, from the settings the reader starts with on the\n"
    "      device (its registry.reg, else the defaults; nothing is started or written): window commands,\n"
    "      menus, key bindings and programs are listed as they happen (\"post ID\", \"menu ...\", \"key ...\",\n"
    "      \"run ...\"), message boxes go to standard error, and the settings follow, one \"name=value\" a\n"
    "      line. Bare names (bible.ini, commands files) and device paths resolve in the device DIR, by\n"
    "      default the script's folder when it holds \"My Documents\", else in the script's folder.\n"
    "  vellicor-db plan DailyBible.pdb MONTH\n"
    "      The month's subtitle, then one line a day: the date, a tab and the passage.\n";

namespace {

// Exit code 2 stands for wrong arguments or a failed set-up; PlanCommand returns 1 when the month
// has no plan.
int Problem(const std::string& text) {
  std::cerr << "vellicor-db: " << text << "\n";
  return 2;
}

// The device's settings as the reader reads them at start-up, held in memory
// only: the checker writes nothing into the device (no lock file, no copy of
// a damaged registry).
void ReadDeviceSettings(const std::string& root) {
  ResetProfile();
  RegistryFile registry;
  std::string problems;
  // A load that fails without a message passes silently; one with a message is reported. Either
  // way the run goes on with the values the registry holds.
  if (!registry.Load(root + "/registry.reg", &problems) && !problems.empty()) {
    std::cerr << "vellicor-db: " << root << "/registry.reg: " << problems << "\n";
  }
  const std::string key = "HKEY_CURRENT_USER\\Software\\Cedarfold Bible Software\\Vellicor\\Settings";
  // Numbers and strings are copied, values of other types are passed over. Names and texts change
  // from UTF-8 to the code page.
  for (const auto& [name, value] : registry.Values(key)) {
    std::string entry = Utf8ToCp1252(name);
    if (value.type == REG_DWORD) WriteProfileInt("Settings", entry.c_str(), static_cast<int>(value.number));
    else if (value.type == REG_SZ) WriteProfileString("Settings", entry.c_str(), Utf8ToCp1252(value.text).c_str());
  }
}

}  // namespace

int ScriptCheckCommand(int argc, char** argv) {
  if (argc < 3) return Problem("script needs FILE.ini");
  std::string device;
  for (int i = 3; i < argc; ++i) {
    // A "--device" without a folder after it is reported as an unknown option. If it is given
    // twice, the last one counts.
    if (std::strcmp(argv[i], "--device") == 0 && i + 1 < argc) device = argv[++i];
    else return Problem(std::string("unknown option ") + argv[i]);
  }
  namespace fs = std::filesystem;
  std::error_code error;
  // Made absolute before the chdir below, so a relative path is resolved from the caller's folder.
  fs::path script = fs::absolute(argv[2], error);
  if (error || !fs::is_regular_file(script, error)) return Problem(std::string("cannot read ") + argv[2]);
  fs::path folder = script.parent_path();
  ClearDeviceRoot();
  ResetAllCoreState();
  if (device.empty() && fs::is_directory(folder / "My Documents", error)) device = folder.string();
  std::string name = script.filename().string();
  if (!device.empty()) {
    std::string problem;
    if (!SetDeviceRoot(device, &problem, false)) return Problem(problem);
    // The script is named from the root when it lies inside it.
    fs::path relative = fs::relative(script, fs::absolute(device), error);
    // With the device at /d, /d/ini/a.ini becomes "ini/a.ini", while /x/a.ini becomes "../x/a.ini"
    // and is refused.
    if (error || relative.empty() || *relative.begin() == "..") return Problem("the script is not inside " + device);
    name = relative.generic_string();
  } else if (chdir(folder.c_str()) != 0) {
    return Problem("cannot enter " + folder.string());
  }
  // The settings start where the reader's do on this device (its registry;
  // without a device, the reader's defaults).
  ResetProfile();
  // The profile has to be filled before LoadStartSettings, or the run would start from the
  // defaults.
  if (!device.empty()) ReadDeviceSettings(DeviceRoot());
  LoadStartSettings();
  RecordingScriptHost host(&std::cout);
  host.writeSaves = false;
  SetScriptHost(&host);
  SetScriptFileName(Utf8ToCp1252(name).c_str());
  RunStartupScript();
  std::cout << Cp1252ToUtf8(ScriptSettingsListing());
  // The host is a local object, so the script code must let go of it before this function returns.
  SetScriptHost(nullptr);
  ClearDeviceRoot();
  ResetProfile();
  return 0;
}

int PlanCommand(int argc, char** argv) {
  if (argc != 4) return Problem("plan needs DailyBible.pdb and MONTH");
  char* end = nullptr;
  long month = std::strtol(argv[3], &end, 10);
  // Refuses an empty argument and trailing characters such as "3x". The bounds are wider than a
  // year because the step below brings the number into range.
  if (!*argv[3] || *end || month < -1000 || month > 1000) return Problem("MONTH is a number, 1 to 12");
  // As the page's buttons step: past December is January, before January December.
  if (month > 12) month = 1;
  // A step to the other end, not a remainder: 13 and 40 both give 1, 0 and -5 both give 12.
  if (month < 1) month = 12;
  bool pathOk = true;
  std::string path = Utf8ToCp1252(argv[2], &pathOk);
  if (!pathOk) return Problem("the path must be Windows-1252 text");
  ClearDeviceRoot();
  ResetAllCoreState();
  // The lookup leaves its text in companionText, which is parsed as the plan and printed as the
  // reason when nothing was found.
  bool found = LookupCompanion(path.c_str(), std::to_string(month).c_str());
  ParsePlanMonth(dailyPlan, companionText, static_cast<int>(month));
  // Slot 0 holds the month's subtitle, the later ones its days. An empty subtitle counts as no
  // plan.
  if (!found || !dailyPlan.verses[0][0]) {
    std::cerr << "vellicor-db: no plan for month " << month << ": " << Cp1252ToUtf8(companionText) << "\n";
    return 1;
  }
  if (std::strlen(dailyPlan.verses[0]) > 3) std::cout << Cp1252ToUtf8(dailyPlan.verses[0]) << "\n";
  for (int i = 1; i < kPlanSlots; ++i) {
    // Entries of three characters or fewer are not printed, the same rule as for the subtitle.
    if (std::strlen(dailyPlan.verses[i]) <= 3) continue;
    std::cout << Cp1252ToUtf8(dailyPlan.dates[i]) << "\t" << Cp1252ToUtf8(dailyPlan.verses[i]) << "\n";
  }
  return 0;
}
