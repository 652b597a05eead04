// The reminders file "pellix.xml": read once at start, rewritten whole after
// every change. A save never truncates the old file: the new bytes go to a
// temporary file beside it, which then replaces it in one step.
#include "pellio.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <tinyxml.h>

#include "remxml.h"

TiXmlDocument* xml = nullptr;

namespace {

bool bRemBom;        // the loaded file began with the UTF-8 byte-order mark
bool bRemUtf8;       // the loaded file's texts are UTF-8
bool bSaveFailTold;    // the user knows that saving fails; quiet until a save succeeds
bool bSaveFailToTell;  // a failed save whose box is still to come

// What the program would have written right after the load, or what its
// last successful save left in the file (a failed save leaves them: the file
// lacks its change): while the reminders print to these bytes, an exit that
// cannot save loses nothing.
std::string unchangedBytes;
bool bUnchangedKnown;

enum ReadResult { ReadOk, ReadMissing, ReadFailed };

ReadResult readWholeFile(const char* path, std::string& bytes)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? ReadMissing : ReadFailed;
    }
    ReadResult result = ReadFailed;
    LARGE_INTEGER size;
    if (GetFileSizeEx(h, &size) && size.QuadPart < 0x40000000) {
        bytes.resize(size_t(size.QuadPart));
        size_t done = 0;
        DWORD got = 0;
        while (done < bytes.size() &&
               ReadFile(h, &bytes[done], DWORD(bytes.size() - done), &got, nullptr) && got > 0)
            done += got;
        if (done == bytes.size())
            result = ReadOk;
    }
    CloseHandle(h);
    return result;
}

// What the file as it was is kept for, by the suffix of its copy's name.
const char szUnreadableSuffix[] = ".unreadable";   // it could not be read whole
const char szShortenedSuffix[] = ".shortened";     // texts too long for their fields were cut

// The suffix of the copy the file as it was still needs before a save may
// replace it; null when it needs none.
const char* pendingCopy;

// Copies the file to "<name><suffix>", or "<name><suffix>-2" and so on,
// never over an earlier copy.
bool keepCopy(const char* suffix, char* copyPath, size_t copySize)
{
    for (int n = 1; n < 1000; ++n) {
        if (n == 1)
            snprintf(copyPath, copySize, "%s%s", szRemFileName, suffix);
        else
            snprintf(copyPath, copySize, "%s%s-%d", szRemFileName, suffix, n);
        if (CopyFileA(szRemFileName, copyPath, TRUE))
            return true;
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return error == ERROR_FILE_NOT_FOUND;   // gone meanwhile: nothing left to keep
    }
    return false;
}

const char szCopyFailed[] =
    "Сохранить копию файла не удалось, поэтому он не будет перезаписан, пока копию не удастся сохранить.";

void tellUnreadable(const char* copyPath)
{
    char message[3 * MAX_PATH + 256];
    if (copyPath)
        snprintf(message, sizeof message,
                 "Не удалось прочитать файл напоминаний\n%s\n\n"
                 "Программа запущена без напоминаний. Копия файла сохранена:\n%s",
                 szRemFileName, copyPath);
    else
        snprintf(message, sizeof message,
                 "Не удалось прочитать файл напоминаний\n%s\n\n"
                 "Программа запущена без напоминаний. %s",
                 szRemFileName, szCopyFailed);
    MessageBoxA(hMainWnd, message, szAppName, MB_OK | MB_ICONERROR);
}

void tellShortened(size_t shortened, const char* copyPath)
{
    char message[3 * MAX_PATH + 384];
    snprintf(message, sizeof message,
             "Тексты некоторых напоминаний в файле\n%s\n"
             "длиннее, чем помещается в напоминании, и сокращены. "
             "Сокращено напоминаний: %u.\n\n%s%s",
             szRemFileName, unsigned(shortened), copyPath ? "Файл целиком сохранён в копии:\n" : szCopyFailed,
             copyPath ? copyPath : "");
    MessageBoxA(hMainWnd, message, szAppName, MB_OK | MB_ICONWARNING);
}

// Writes bytes to a new file in the folder of path and moves it over path.
// On any failure path keeps its old content and the temporary file is removed.
bool replaceFile(const char* path, const std::string& bytes)
{
    char dir[MAX_PATH];
    lstrcpynA(dir, path, MAX_PATH);
    char* slash = strrchr(dir, '\\');
    if (!slash)
        return false;
    *slash = 0;
    // A replace would pass over the read-only mark that a plain write obeys.
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    char temp[MAX_PATH];
    if (!GetTempFileNameA(dir, "pel", 0, temp))
        return false;

    bool ok = false;
    HANDLE h = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        ok = WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
             written == bytes.size() && FlushFileBuffers(h);
        ok = CloseHandle(h) && ok;
    }
    ok = ok && MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok)
        DeleteFileA(temp);
    return ok;
}

// Whether the file at path holds bytes already, so that a save that could
// not write them lost nothing.
bool fileHolds(const char* path, const std::string& bytes)
{
    std::string old;
    return readWholeFile(path, old) == ReadOk && old == bytes;
}

void loadFromFile()
{
    bRemBom = false;
    bRemUtf8 = false;
    pendingCopy = nullptr;

    std::string bytes;
    ReadResult read = *szRemFileName ? readWholeFile(szRemFileName, bytes) : ReadMissing;
    if (read == ReadMissing) {
        addRemDeclaration(*xml);
        return;
    }
    // From here on the file holds something; until it is read whole, no save
    // may replace it without keeping a copy first.
    pendingCopy = szUnreadableSuffix;
    RemParse parsed = read == ReadOk
                    ? parseRemDoc(*xml, bytes.data(), bytes.size(), &bRemBom, &bRemUtf8)
                    : RemParseFailed;
    if (parsed == RemParseEmpty) {
        // An emptied file is a new one.
        addRemDeclaration(*xml);
        pendingCopy = nullptr;
        return;
    }
    char copyPath[MAX_PATH + 32];
    if (parsed == RemParseOk) {
        size_t shortened = readRems(*xml, rems, bRemUtf8);
        giveUniqueIds(rems, (int32_t)time(nullptr));
        if (!shortened) {
            pendingCopy = nullptr;
            return;
        }
        // A save writes the cut texts: the whole ones stay in a copy.
        pendingCopy = szShortenedSuffix;
        if (keepCopy(pendingCopy, copyPath, sizeof copyPath))
            pendingCopy = nullptr;
        tellShortened(shortened, pendingCopy ? nullptr : copyPath);
        return;
    }
    xml->Clear();
    addRemDeclaration(*xml);
    if (keepCopy(pendingCopy, copyPath, sizeof copyPath))
        pendingCopy = nullptr;
    tellUnreadable(pendingCopy ? nullptr : copyPath);
}

enum SaveResult {
    SaveWritten,
    SaveFailed,   // the file could not be written
    SaveHeld,     // the file stays until a copy of it can be kept
    SaveNoFile    // there is no file to write (its folder is too long)
};

// Rebuilds the document's `rems` from the list and prints the document:
// the bytes of the file.
std::string printRems()
{
    if (!xml) {
        xml = new TiXmlDocument(szRemFileName);
        addRemDeclaration(*xml);
        bRemBom = false;
        bRemUtf8 = false;
        pendingCopy = nullptr;
    }
    writeRems(*xml, rems, bRemUtf8);
    return printRemDoc(*xml, bRemBom, bRemUtf8);
}

// Writes the reminders over the file, keeping the copy of the file as it
// was first where one is still owed; bytes gets what was to be written.
SaveResult writeRemsToFile(std::string& bytes)
{
    bytes = printRems();
    if (!*szRemFileName)
        return SaveNoFile;
    if (pendingCopy) {
        char copyPath[MAX_PATH + 32];
        if (!keepCopy(pendingCopy, copyPath, sizeof copyPath))
            return SaveHeld;
        pendingCopy = nullptr;
    }
    if (replaceFile(szRemFileName, bytes) || fileHolds(szRemFileName, bytes)) {
        unchangedBytes = bytes;
        bUnchangedKnown = true;
        return SaveWritten;
    }
    return SaveFailed;
}

// A save that ran out of memory; the file is not written this time.
void tellSaveException()
{
    MessageBoxA(hMainWnd, "Ошибка сохранения файла напоминаний.", szCaption, MB_ICONERROR);
}

} // namespace

void LoadReminds()
{
    bUnchangedKnown = false;
    try {
        if (!xml)
            xml = new TiXmlDocument(szRemFileName);
        loadFromFile();
    } catch (...) {
        if (pendingCopy && xml) {
            // Half a document must not be written back over the file.
            try {
                xml->Clear();
                addRemDeclaration(*xml);
            } catch (...) {
            }
        }
        MessageBoxA(hMainWnd, "Ошибка загрузки файла напоминаний.", szAppName, MB_ICONERROR);
        return;
    }
    // The file holds these reminders, in a layout of its own maybe, or is
    // the unreadable file, which stays as it is.
    try {
        unchangedBytes = printRems();
        bUnchangedKnown = true;
    } catch (...) {
        // Short of memory: a failed save at exit then asks.
    }
}

void SaveReminds()
{
    try {
        std::string bytes;
        SaveResult result = writeRemsToFile(bytes);
        if (result == SaveWritten) {
            bSaveFailTold = false;
        } else if (result == SaveFailed && !bSaveFailTold && hMainWnd) {
            // Told from the main window's own message, never inside a tick.
            bSaveFailTold = true;
            bSaveFailToTell = true;
            PostMessageA(hMainWnd, WM_SAVEFAILED, 0, 0);
        }
    } catch (...) {
        tellSaveException();
    }
}

void TellSaveFailed()
{
    // Only a failure not yet told opens the box, not the message from anyone else.
    if (!bSaveFailToTell)
        return;
    bSaveFailToTell = false;
    char message[MAX_PATH + 256];
    snprintf(message, sizeof message,
             "Не удалось сохранить файл напоминаний\n%s\n\n"
             "Изменения остаются в памяти программы; она попробует сохранить их снова "
             "при следующем изменении и при выходе.",
             szRemFileName);
    MessageBoxA(hMainWnd, message, szCaption, MB_OK | MB_ICONERROR);
}

// The last save of a run: a change it cannot write is lost once the program
// ends, so the failure is told whatever was told before, and the user may
// make the file writable and try again. Without a change since the load or
// the last save there is nothing to lose, and nothing is asked.
void SaveRemindsAtExit(bool mayAsk)
{
    for (;;) {
        SaveResult result;
        std::string bytes;
        try {
            result = writeRemsToFile(bytes);
        } catch (...) {
            tellSaveException();
            return;
        }
        if (result == SaveWritten || result == SaveNoFile || !mayAsk)
            return;
        if (bUnchangedKnown && bytes == unchangedBytes)
            return;
        char message[MAX_PATH + 320];
        snprintf(message, sizeof message,
                 "Не удалось сохранить файл напоминаний\n%s\n\n"
                 "Если выйти сейчас, изменения будут потеряны. Разрешите запись в файл "
                 "и повторите попытку, или отмените сохранение, чтобы выйти без него.",
                 szRemFileName);
        if (MessageBoxA(hMainWnd, message, szCaption, MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY)
            return;
    }
}

// The older form: raw 556-byte images of REMIND, read in binary mode so
// that no byte of a record is taken for a line end.
void LoadReminds1()
{
    static_assert(sizeof(REMIND) == 556, "REMIND must keep the layout of the older file");
    FILE* f = fopen(szRemFileName, "rb");
    if (!f)
        return;
    REMIND r;
    while (fread(&r, sizeof r, 1, f) == 1) {
        unsigned char active;
        memcpy(&active, &r.active, 1);
        r.active = active != 0;
        // A record from disk may lack the zero bytes; every text ends in its field.
        r.time[sizeof r.time - 1] = 0;
        r.period[sizeof r.period - 1] = 0;
        r.week_days[sizeof r.week_days - 1] = 0;
        r.date[sizeof r.date - 1] = 0;
        r.text[sizeof r.text - 1] = 0;
        r.sound[sizeof r.sound - 1] = 0;
        r.file[sizeof r.file - 1] = 0;
        r.repeat_date[sizeof r.repeat_date - 1] = 0;
        r.repeat_time[sizeof r.repeat_time - 1] = 0;
        r.snooze_index = 0;
        r.msg_offset = 0;
        rems.push_back(r);
    }
    fclose(f);
    giveUniqueIds(rems, (int32_t)time(nullptr));
}
