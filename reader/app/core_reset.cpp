/*
 * Puts the core back to its start-up state by running each module's own reset in turn, with the
 * reader state first.
 */
#include "reader/app/core_reset.h"

#include "reader/app/links.h"
#include "reader/app/reader_state.h"
#include "reader/db/companion.h"
#include "reader/db/daily_plan.h"
#include "reader/db/discovery.h"
#include "reader/db/pdb_file.h"
#include "reader/db/record_cache.h"
#include "reader/db/second_bible.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/lang/lexicon.h"
#include "reader/lang/tagged_text.h"
#include "reader/nav/target.h"
#include "reader/nav/verse_grid_state.h"
#include "reader/nav/verse_list.h"
#include "reader/script/script.h"
#include "reader/search/search_db.h"
#include "reader/search/search_engine.h"

void ResetAllCoreState() {
  ResetReaderState();
  // This drops the wired window callbacks too, so a program that resets while running must wire
  // them again before its windows hear from the core.
  ResetLinks();
  ResetPdbFile();
  ResetTextDb();
  ResetRecordCache();
  ResetDiscovery();
  ResetCompanion();
  ResetVerseWindow();
  ResetTagList();
  ResetLexicon();
  ResetTargetHelpers();
  ResetVerseLists();
  ResetGridPaging();
  ResetSearchDb();
  ResetSearchEngine();
  ResetScript();
  ResetDailyPlan();
  ResetSecondBible();
  // The one value assigned here directly instead of through a reset function.
  catholicOrder = false;
}
