// Alert windows of due reminders and of the countdown timer.
#include "pellio.h"

int MsgCount;
