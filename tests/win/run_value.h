// The autostart value in the registry, read and set by the tests of the
// settings code and of the settings dialog.
#ifndef PELLIO_TEST_RUN_VALUE_H
#define PELLIO_TEST_RUN_VALUE_H

#include <gtest/gtest.h>
#include <windows.h>
#include <string>

// The machine-wide autostart key, opened under HKEY_LOCAL_MACHINE by every helper here.
const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

struct RunValue {
    LONG status;
    DWORD type;
    std::string data;
};

inline RunValue QueryRunValue()
{
    // status keeps the code of the first call that failed; type and data then stay 0 and empty.
    RunValue value = {ERROR_SUCCESS, 0, ""};
    HKEY key;
    value.status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_READ, &key);
    if (value.status != ERROR_SUCCESS)
        return value;
    char data[1024];
    DWORD size = sizeof data;
    value.status = RegQueryValueExA(key, "Pellio", NULL, &value.type, (BYTE*)data, &size);
    if (value.status == ERROR_SUCCESS)
        value.data.assign(data, size);
    RegCloseKey(key);
    return value;
}

inline void SetRunValue(DWORD type, const std::string& data)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_ALL_ACCESS, &key));
    // data.size() bytes are written as given, so a caller adds the terminating zero itself when it
    // wants one.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Pellio", 0, type, (const BYTE*)data.data(), (DWORD)data.size()));
    RegCloseKey(key);
}

inline void DeleteRunValue()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        // A missing key or value is ignored, so tests can clear it whether it exists or not.
        RegDeleteValueA(key, "Pellio");
        RegCloseKey(key);
    }
}

#endif
