// One copy of the program per folder: the copies of one folder share its
// reminders and settings files and would write over each other's changes.
// A named mutex of the folder tells a second start that a copy runs, and a
// window property with the same name finds that copy's main window.
#include "pellio.h"

#include <cstring>

// "Pellio-" and the folder's identity on its volume, which stays the same
// however the path to it is spelt; empty when it cannot be had.
static char szCopyName[64];

static bool NameThisFolder()
{
    static char path[4 * MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return false;
    char* slash = strrchr(path, '\\');
    if (!slash)
        return false;
    *slash = 0;
    HANDLE folder = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (folder == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    BOOL known = GetFileInformationByHandle(folder, &info);
    CloseHandle(folder);
    if (!known)
        return false;
    wsprintfA(szCopyName, "Pellio-%08lX-%08lX%08lX", info.dwVolumeSerialNumber, info.nFileIndexHigh,
              info.nFileIndexLow);
    return true;
}

static HWND FindRunningCopy()
{
    HWND hWnd = NULL;
    while ((hWnd = FindWindowExA(NULL, hWnd, szWindowClass, NULL)) != NULL)
        if (GetPropA(hWnd, szCopyName))
            return hWnd;
    return NULL;
}

bool AnotherCopyRunsHere()
{
    if (!NameThisFolder())
        return false;
    // Held until the process ends.
    HANDLE mutex = CreateMutexA(NULL, FALSE, szCopyName);
    if (!mutex || GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    // The running copy may still be making its window.
    DWORD start = GetTickCount();
    do {
        if (HWND running = FindRunningCopy()) {
            ShowWindow(running, IsIconic(running) ? SW_RESTORE : SW_SHOW);
            SetForegroundWindow(running);
            return true;
        }
        Sleep(100);
    } while (GetTickCount() - start < 10000);
    return true;
}

void MarkThisCopy(HWND hWnd)
{
    if (*szCopyName)
        SetPropA(hWnd, szCopyName, (HANDLE)1);
}
