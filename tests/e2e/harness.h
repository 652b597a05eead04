// End-to-end harness: starts the real Pellio.exe in a fresh folder and drives
// it from outside, the way a user or Windows would. Tests include this file
// alone; each header below is one concern of the harness.
#ifndef PELLIO_E2E_HARNESS_H
#define PELLIO_E2E_HARNESS_H

#include "harness/wait.h"             // Eventually and the checks that wait
#include "harness/max_watch.h"        // the largest value of a measure over time
#include "harness/unix.h"             // Unix programs, the build's folders, files
#include "harness/send.h"             // messages to another process, with deadlines
#include "harness/controls.h"         // windows and controls of another process
#include "harness/input.h"            // X input, screenshots, the tray
#include "harness/program.h"          // the program's life: start, exit
#include "harness/pellio_windows.h"   // alerts, settings, positioning, the clock
#include "harness/pellio_files.h"     // reminders and settings files
#include "harness/templates.h"        // dialog templates in Pellio.exe

#endif
