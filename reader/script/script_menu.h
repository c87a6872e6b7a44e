// Script-built menus: a commands file's "menu" lines add popups, items,
// separators and commands on the bar the script host gives; each item gets a
// window command 5000-5019 and remembers the script line it runs.
//
// State (ScriptMenuState, with the frame's bar): the popups added since the
// last delete, the next free id and the twenty stored lines.
#pragma once

#include <cstdint>
#include <string>

constexpr unsigned kFirstScriptMenuId = 5000;
constexpr int kScriptMenuItems = 20;

struct ScriptMenuState {
  uint16_t popupCount = 0;
  uint16_t nextId = kFirstScriptMenuId;
  std::string lines[kScriptMenuItems];
};

extern ScriptMenuState scriptMenus;

// Builds the menus from a commands file: every line once (the "menu" lines
// but "command"), then the "menu command" lines.
void LoadMenuScript(const char* file);
// The "menu" line handler (argument: the text after "menu").
bool MenuCommand(char* arg);
// Runs the line stored for id; false for ids outside 5000-5019.
bool ExecuteScriptMenuCommand(unsigned id);

void DeleteScriptMenus();
void AddScriptPopup(const char* title);
void AddScriptMenuItem(const char* text, const char* line);
void AddScriptBarCommand(const char* text, const char* line);
void AddScriptSeparator();

void ResetScriptMenus();
