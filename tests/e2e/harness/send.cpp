// Messages to windows of another process. Each goes from a thread of its
// own, so that the test waits for it on its own clock.
#include "internal.h"
#include "send.h"

#include <gtest/gtest.h>

namespace e2e {

std::string FromUnicode(const wchar_t* text)
{
    int n = WideCharToMultiByte(kTextCodePage, WC_NO_BEST_FIT_CHARS, text, -1, NULL, 0, NULL, NULL);
    if (n <= 1)
        return "";
    std::string bytes(n, '\0');
    WideCharToMultiByte(kTextCodePage, WC_NO_BEST_FIT_CHARS, text, -1, &bytes[0], n, NULL, NULL);
    bytes.resize(n - 1);
    return bytes;
}

std::wstring ToUnicode(const std::string& text)
{
    int n = MultiByteToWideChar(kTextCodePage, 0, text.c_str(), -1, NULL, 0);
    if (n <= 1)
        return L"";
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(kTextCodePage, 0, text.c_str(), -1, &wide[0], n);
    wide.resize(n - 1);
    return wide;
}

// One message on its way to a window of another process. A thread of its
// own sends it and the caller waits on its own clock, so that the wait ends
// by its deadline whatever the send does; a send left behind keeps the job
// (its text too) until it returns.
struct PendingSend {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool textParam;   // lParam is the job's own text
    UINT flags;
    DWORD timeoutMs;
    wchar_t text[4096];
    BOOL answered;
    DWORD_PTR result;
    DWORD error;
    volatile LONG finished;
    volatile LONG holders;
};

static void Release(PendingSend* job)
{
    if (InterlockedDecrement(&job->holders) == 0)
        delete job;
}

static DWORD WINAPI SendOnItsOwn(void* param)
{
    PendingSend* job = (PendingSend*)param;
    LPARAM lParam = job->textParam ? (LPARAM)job->text : job->lParam;
    job->answered = SendMessageTimeoutW(job->hWnd, job->message, job->wParam, lParam, job->flags, job->timeoutMs,
                                        &job->result);
    job->error = job->answered ? 0 : GetLastError();
    InterlockedExchange(&job->finished, 1);
    Release(job);
    return 0;
}

// How much longer than its own time-out a send may take before the caller
// stops waiting for it: the time to start the thread on a loaded machine.
const DWORD kSendSlackMs = 5000;

// Waits for the job's answer at most its time-out and the slack; false
// without one.
static bool RunSend(PendingSend* job)
{
    job->finished = 0;
    job->holders = 2;
    HANDLE thread = CreateThread(NULL, 0, SendOnItsOwn, job, 0, NULL);
    if (!thread) {
        job->holders = 1;
        return false;
    }
    CloseHandle(thread);
    DWORD start = GetTickCount();
    DWORD pause = 0;
    while (!job->finished && GetTickCount() - start < job->timeoutMs + kSendSlackMs) {
        Sleep(pause);
        pause = pause < 20 ? pause + 1 : 20;
    }
    return job->finished != 0;
}

static PendingSend* NewSend(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeoutMs)
{
    PendingSend* job = new PendingSend();
    job->hWnd = hWnd;
    job->message = message;
    job->wParam = wParam;
    job->lParam = lParam;
    job->flags = flags;
    job->timeoutMs = timeoutMs;
    return job;
}

SendOutcome SendWithin(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeoutMs,
                       DWORD_PTR* result)
{
    PendingSend* job = NewSend(hWnd, message, wParam, lParam, flags, timeoutMs);
    if (!RunSend(job)) {
        Release(job);
        return SendStuck;
    }
    SendOutcome outcome = job->answered ? SendAnswered : SendNoAnswer;
    if (result)
        *result = job->result;
    if (!job->answered)
        SetLastError(job->error);
    Release(job);
    return outcome;
}

// Sends a text message with the job's own text as lParam; NULL after a
// failure for a send that did not return by its deadline.
static PendingSend* RunTextSend(HWND hWnd, UINT message, WPARAM wParam, const wchar_t* text, const char* name)
{
    PendingSend* job = NewSend(hWnd, message, wParam, 0, SMTO_ABORTIFHUNG, 5000);
    job->textParam = true;
    lstrcpynW(job->text, text, sizeof job->text / sizeof job->text[0]);
    if (!RunSend(job)) {
        Release(job);
        ADD_FAILURE() << name << " to window " << (void*)hWnd << " did not return by its deadline";
        return NULL;
    }
    return job;
}

std::string Text(HWND hWnd)
{
    PendingSend* job = RunTextSend(hWnd, WM_GETTEXT, sizeof job->text / sizeof job->text[0], L"", "WM_GETTEXT");
    if (!job)
        return "";
    job->text[4095] = 0;
    std::string text = job->answered ? FromUnicode(job->text) : "";
    Release(job);
    return text;
}

bool SetText(HWND hWnd, const std::string& text)
{
    PendingSend* job = RunTextSend(hWnd, WM_SETTEXT, 0, ToUnicode(text).c_str(), "WM_SETTEXT");
    if (!job)
        return false;
    bool set = job->answered && job->result;
    Release(job);
    return set;
}

RemoteBuffer::RemoteBuffer(HWND hWnd, size_t size)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process)
        base = (char*)VirtualAllocEx(process, NULL, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!base)
        ADD_FAILURE() << "no memory in the process of window " << (void*)hWnd << " (error " << GetLastError() << ")";
}

RemoteBuffer::~RemoteBuffer()
{
    if (base)
        VirtualFreeEx(process, base, 0, MEM_RELEASE);
    if (process)
        CloseHandle(process);
}

bool RemoteBuffer::Write(size_t offset, const void* data, size_t n) const
{
    SIZE_T done = 0;
    return base && WriteProcessMemory(process, base + offset, data, n, &done) && done == n;
}

bool RemoteBuffer::Read(size_t offset, void* data, size_t n) const
{
    SIZE_T done = 0;
    return base && ReadProcessMemory(process, base + offset, data, n, &done) && done == n;
}

LRESULT Send(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    switch (SendWithin(hWnd, message, wParam, lParam, SMTO_ABORTIFHUNG, 10000, &result)) {
    case SendAnswered:
        break;
    case SendNoAnswer:
        ADD_FAILURE() << "message 0x" << std::hex << message << " to window " << (void*)hWnd
                      << " got no answer (error " << std::dec << GetLastError() << ")";
        break;
    case SendStuck:
        ADD_FAILURE() << "message 0x" << std::hex << message << " to window " << (void*)hWnd
                      << " did not return by its deadline";
        break;
    }
    return (LRESULT)result;
}

}  // namespace e2e
