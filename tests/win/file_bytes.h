// Whole files as bytes, for tests that compare exact file contents.
#ifndef PELLIO_TEST_FILE_BYTES_H
#define PELLIO_TEST_FILE_BYTES_H

#include <gtest/gtest.h>
#include <cstdio>
#include <string>

// A missing or unopenable file gives "", just as an empty one does.
inline std::string ReadBytes(const char* path)
{
    std::string bytes;
    FILE* file = fopen(path, "rb");
    if (!file)
        return bytes;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, n);
    fclose(file);
    return bytes;
}

// ASSERT_TRUE returns from this helper only, and the calling test carries on past it.
inline void WriteBytes(const char* path, const std::string& bytes)
{
    FILE* file = fopen(path, "wb");
    ASSERT_TRUE(file != NULL);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

#endif
