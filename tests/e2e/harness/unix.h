// The bridge to the Unix side: Unix programs run from the tests, the
// folders of the build, and files read and written by their Unix paths.
#ifndef PELLIO_E2E_UNIX_H
#define PELLIO_E2E_UNIX_H

#include <windows.h>
#include <string>

namespace e2e {

// Runs a Unix shell command line (sh -c) and waits for it; returns its exit
// status, or -1 on a time-out.
int RunUnix(const std::string& command, DWORD timeoutMs = 30000);
std::string ShellQuote(const std::string& text);

// The folder of the built program (Pellio.exe, fmod.dll, rem.mp3) and the
// folder where tests keep their runs, as Unix paths.
std::string ProgramDir();
std::string WorkRoot();
std::string ToWindowsPath(const std::string& unixPath);
// The Windows path of a program built beside the test program.
std::string BesideTest(const std::string& name);

// Files
std::string ReadUnixFile(const std::string& path);
void WriteUnixFile(const std::string& path, const std::string& bytes);
// A file's last write time in 100 ns steps since 1601 (FILETIME); 0 when the
// file is missing.
unsigned long long FileWriteTime(const std::string& path);
bool SetFileWriteTime(const std::string& path, unsigned long long time);
// What other programs read in the bytes of a reminders file: xmllint must
// take it for well-formed XML, and Python's expat reader (xml.etree) then
// gives the attributes of each `rem` as lines "N.name=value" in UTF-8 (N
// from 0; tab, CR and LF in a value as \t, \r, \n). Where either refuses
// the file, "refused: " and what it said.
std::string StrictReading(const std::string& bytes);
// How often part occurs in text.
size_t CountOf(const std::string& text, const std::string& part);

}  // namespace e2e

#endif
