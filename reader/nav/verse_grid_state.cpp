/*
 * Holds the shared paging state; a reset also drops the selection.
 */
#include "reader/nav/verse_grid_state.h"

GridPaging gridPaging;

void ResetGridPaging() { gridPaging = GridPaging(); }
