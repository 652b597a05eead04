// The older wait with a callback and a context.
#include "wait.h"

namespace e2e {

bool WaitUntil(DWORD timeoutMs, bool (*done)(void*), void* context)
{
    DWORD start = GetTickCount();
    do {
        if (done(context))
            return true;
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return done(context);
}

}  // namespace e2e
