// What the parts of the harness share among themselves; tests do not
// include it.
#ifndef PELLIO_E2E_INTERNAL_H
#define PELLIO_E2E_INTERNAL_H

#include "send.h"

#include <windows.h>
#include <string>
#include <vector>

namespace e2e {

// unix.cpp
std::string EnvOr(const char* name, const char* fallback);
bool UnixFileExists(const std::string& path);

// send.cpp: a message sent to a window of another process, waited for at
// most timeoutMs and a few seconds more: a send that has not returned by
// then is left behind and reported as stuck, so that no test hangs on it.
enum SendOutcome { SendAnswered, SendNoAnswer, SendStuck };
SendOutcome SendWithin(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeoutMs,
                       DWORD_PTR* result);
// The code page of the texts tests read and write (see Text).
const UINT kTextCodePage = 1251;
std::string FromUnicode(const wchar_t* text);
std::wstring ToUnicode(const std::string& text);

// Sends a message whose lParam points at a structure: the structure is
// copied into the window's process and back again with the answer.
template <typename T>
LRESULT SendWithStruct(HWND hWnd, UINT message, WPARAM wParam, T& data)
{
    RemoteBuffer remote(hWnd, sizeof data);
    remote.Write(0, &data, sizeof data);
    LRESULT result = Send(hWnd, message, wParam, remote.Address());
    remote.Read(0, &data, sizeof data);
    return result;
}

// controls.cpp: every visible top-level window, with its process, class,
// title, place, whether it is in front and whether it answers a message.
void PrintDesktopWindows();

// program.cpp
std::string BuiltProgram();                // the Unix path of the built Pellio.exe
std::vector<DWORD> ProgramProcesses();     // every running copy, by its main window
std::string ThreadStacks(DWORD pid);       // as winedbg prints them
void KillLeftovers();                      // ends every running copy

}  // namespace e2e

#endif
