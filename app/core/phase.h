// The program's phases, as the application's State holds them: Starting
// until the end of the first tick, Running after it, Closing once exit is
// asked for. The scheduler's rules compare against these same numbers.
// Pure logic: no windows.h here, so the core also builds natively.
#ifndef PELLIO_PHASE_H
#define PELLIO_PHASE_H

enum { Starting = 1, Running = 2, Closing = 3 };

#endif
