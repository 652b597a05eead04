// Replacing the file of a sound while it plays, as another program does.
#ifndef PELLIO_REPLACE_PLAYING_H
#define PELLIO_REPLACE_PLAYING_H

#include <windows.h>

// Moves from over to. Wine refuses a replace with ERROR_ACCESS_DENIED while
// any handle holds the file open, so it fails when it lands in one of the
// library's short reads of the playing sound; a try a moment later finds the
// file closed. Any other error, or a file held for 5 s, is a failure, with
// its error in *error.
inline bool ReplaceFileBeingPlayed(const char* from, const char* to, DWORD* error)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING))
            return true;
        *error = GetLastError();
        if (*error != ERROR_ACCESS_DENIED || GetTickCount() - start > 5000)
            return false;
        Sleep(20);
    }
}

#endif
