// One call that puts every process-wide record of the reading core back to its
// start-up state: the reader state, the open database, the verse window, the
// tag list, the companion, the links to the windows. Each module keeps its own
// reset; this calls them all.
#pragma once

void ResetAllCoreState();
