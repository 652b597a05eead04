// Unix programs run through Wine's bridge, and files by their Unix paths.
#include "internal.h"
#include "unix.h"
#include "wait.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2e {

std::string EnvOr(const char* name, const char* fallback)
{
    char value[1024];
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value) : std::string(fallback);
}

std::string ProgramDir() { return EnvOr("PELLIO_BIN_DIR", ""); }

std::string WorkRoot() { return EnvOr("PELLIO_E2E_DIR", "/tmp/pellio-e2e"); }

std::string ToWindowsPath(const std::string& unixPath)
{
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string BesideTest(const std::string& name)
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    char* slash = strrchr(path, '\\');
    if (slash)
        slash[1] = 0;
    return std::string(path) + name;
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string ReadUnixFile(const std::string& path)
{
    std::string bytes;
    HANDLE h = CreateFileA(ToWindowsPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[65536];
    DWORD got;
    while (ReadFile(h, buffer, sizeof buffer, &got, NULL) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

void WriteUnixFile(const std::string& path, const std::string& bytes)
{
    HANDLE h = CreateFileA(ToWindowsPath(path).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD put;
    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, NULL);
    CloseHandle(h);
}

unsigned long long FileWriteTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(ToWindowsPath(path).c_str(), GetFileExInfoStandard, &data))
        return 0;
    return ((unsigned long long)data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime;
}

bool SetFileWriteTime(const std::string& path, unsigned long long time)
{
    HANDLE h = CreateFileA(ToWindowsPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FILETIME ft;
    ft.dwLowDateTime = (DWORD)time;
    ft.dwHighDateTime = (DWORD)(time >> 32);
    bool ok = SetFileTime(h, NULL, NULL, &ft) != 0;
    CloseHandle(h);
    return ok;
}

bool UnixFileExists(const std::string& path)
{
    return GetFileAttributesA(ToWindowsPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Wine starts Unix programs through CreateProcess; their exit status is
// not reported reliably, so the shell writes it into a file.
int RunUnix(const std::string& command, DWORD timeoutMs)
{
    static int serial;
    char name[64];
    sprintf(name, "/.unix-status-%lu-%d", GetCurrentProcessId(), ++serial);
    std::string statusFile = WorkRoot() + name;
    DeleteFileA(ToWindowsPath(statusFile).c_str());
    // The status is moved into place whole: a file being written could be
    // read empty.
    std::string script = "mkdir -p " + ShellQuote(WorkRoot()) + "; (" + command + "); echo $? > " +
                         ShellQuote(statusFile + ".new") + " && mv " + ShellQuote(statusFile + ".new") + " " +
                         ShellQuote(statusFile);
    std::string line = "/bin/sh -c " + ShellQuote(script);
    // CreateProcessA takes Windows quoting: pass the script through double
    // quotes. Backslashes count only before a quote (or the closing one),
    // where each of them is doubled.
    std::string cmd = "/bin/sh -c \"";
    size_t backslashes = 0;
    for (char c : script) {
        if (c == '\\') {
            backslashes++;
        } else {
            if (c == '"')
                cmd.append(backslashes + 1, '\\');
            backslashes = 0;
        }
        cmd += c;
    }
    cmd.append(backslashes, '\\');
    cmd += "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    // Wine starts a Unix program without handles to it: the process handle
    // comes back null and the thread handle as whatever value Wine left
    // there. Closing that value would close some other handle of this
    // program (its output, a process it waits for), so neither is closed
    // unless there is a process handle.
    PROCESS_INFORMATION pi = {};
    std::vector<char> buffer(cmd.begin(), cmd.end());
    buffer.push_back(0);
    if (!CreateProcessA(NULL, buffer.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return -1;
    if (pi.hProcess) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    std::string status;
    bool ended = Eventually([&] {
        if (!UnixFileExists(statusFile))
            return false;
        status = ReadUnixFile(statusFile);
        DeleteFileA(ToWindowsPath(statusFile).c_str());
        return !status.empty();
    }, timeoutMs, 20);
    return ended ? atoi(status.c_str()) : -1;
}

std::string StrictReading(const std::string& bytes)
{
    static int serial;
    char name[64];
    sprintf(name, "/.strict-%lu-%d", GetCurrentProcessId(), ++serial);
    std::string file = WorkRoot() + name + ".xml", out = WorkRoot() + name + ".txt";
    RunUnix("mkdir -p " + ShellQuote(WorkRoot()));
    WriteUnixFile(file, bytes);
    int status = RunUnix("xmllint --noout " + ShellQuote(file) + " > " + ShellQuote(out) + " 2>&1 && /usr/bin/python3 " +
                         ShellQuote(PELLIO_STRICT_READER) + " " + ShellQuote(file) + " > " + ShellQuote(out) + " 2>&1");
    std::string reading = ReadUnixFile(out);
    DeleteFileA(ToWindowsPath(file).c_str());
    DeleteFileA(ToWindowsPath(out).c_str());
    if (status != 0 && reading.compare(0, 9, "refused: ") != 0)
        reading = "refused: " + reading;
    return reading;
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        n++;
    return n;
}

}  // namespace e2e
