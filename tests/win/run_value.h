// The autostart value as it stands in the registry, read by the tests of the
// settings code and of the settings dialog.
#ifndef PELLIO_TEST_RUN_VALUE_H
#define PELLIO_TEST_RUN_VALUE_H

#include <windows.h>
#include <string>

const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

struct RunValue {
    LONG status;
    DWORD type;
    std::string data;
};

inline RunValue QueryRunValue()
{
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

#endif
