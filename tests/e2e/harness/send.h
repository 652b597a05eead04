// Messages to the windows of another process, each with a deadline, so that
// no test hangs on a program that does not answer.
#ifndef PELLIO_E2E_SEND_H
#define PELLIO_E2E_SEND_H

#include <windows.h>
#include <string>

namespace e2e {

// A message whose answer a test reads, waited for by a deadline: a message
// that gets no answer within 10 s fails the test.
LRESULT Send(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// A window's text and a new one for it (WM_GETTEXT, WM_SETTEXT). Texts
// cross between the processes as Unicode and reach the tests as
// windows-1251 bytes, the program's own code page, whatever code page either
// process runs under: a text the program has garbled stays garbled here.
std::string Text(HWND hWnd);
bool SetText(HWND hWnd, const std::string& text);

// Memory inside the process that owns a window, for messages whose
// arguments point at structures.
class RemoteBuffer {
public:
    RemoteBuffer(HWND hWnd, size_t size);
    ~RemoteBuffer();
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    char* At(size_t offset) const { return base + offset; }
    LPARAM Address() const { return (LPARAM)base; }
    bool Write(size_t offset, const void* data, size_t n) const;
    bool Read(size_t offset, void* data, size_t n) const;
    bool Ok() const { return base != NULL; }

private:
    HANDLE process = NULL;
    char* base = NULL;
};

}  // namespace e2e

#endif
