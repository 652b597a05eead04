// The alert helpers are part of the harness now; kept for tests that still
// include this name.
#ifndef PELLIO_E2E_ALERT_HELPERS_H
#define PELLIO_E2E_ALERT_HELPERS_H

#include "harness.h"

#endif
