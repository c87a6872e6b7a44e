// The reader's window resources as data: menu 128, accelerator table 128,
// toolbar 128 (nine buttons with images drawn for this program) and the
// dialog templates of the location bar and the pages.
#pragma once

#include <vector>

#include "platform/qt/templates.h"

const MenuTemplate& MainMenu();
const std::vector<AccelTemplate>& MainAccelerators();
const ToolBarTemplate& MainToolBar();
// nullptr for an id the program has no template for.
const DlgTemplate* FindDialogTemplate(int id);
