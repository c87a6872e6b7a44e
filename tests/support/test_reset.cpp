/*
 * Forwards the tests' reset to the core's own reset routine.
 */
#include "support/test_support.h"

#include "reader/app/core_reset.h"

void ResetCore() { ResetAllCoreState(); }
