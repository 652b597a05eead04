// Waiting for the program: every check that depends on the program getting
// somewhere polls with a deadline instead of sleeping.
#ifndef PELLIO_E2E_WAIT_H
#define PELLIO_E2E_WAIT_H

#include <windows.h>
#include <gtest/gtest.h>

namespace e2e {

// How long a check waits for the program to get somewhere: long enough for
// a loaded two-core machine, and only ever spent when something is wrong.
const DWORD kWaitMs = 15000;

// Polls every pollMs until done() holds; false if it still does not after
// timeoutMs. The one wait of the tests and the harness.
template <typename F>
bool Eventually(F done, DWORD timeoutMs = kWaitMs, DWORD pollMs = 30)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (done())
            return true;
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(pollMs);
    }
}

// For checks that something does not happen: true if holds() stays true
// for the whole of ms.
template <typename F>
bool Throughout(F holds, DWORD ms)
{
    DWORD start = GetTickCount();
    do {
        if (!holds())
            return false;
        Sleep(30);
    } while (GetTickCount() - start < ms);
    return holds();
}

}  // namespace e2e

// Checks that wait for the program: the comparison is polled until it holds
// or kWaitMs passes, then checked once more, so a failure shows the values.
#define E2E_SOON_EQ(check, actual, expected)                                     \
    do {                                                                         \
        const auto& e2eExpected_ = (expected);                                   \
        e2e::Eventually([&] { return (actual) == e2eExpected_; });               \
        check(actual, e2eExpected_);                                             \
    } while (0)
#define EXPECT_SOON_EQ(actual, expected) E2E_SOON_EQ(EXPECT_EQ, actual, expected)
#define ASSERT_SOON_EQ(actual, expected) E2E_SOON_EQ(ASSERT_EQ, actual, expected)
#define EXPECT_SOON_TRUE(condition) EXPECT_TRUE(e2e::Eventually([&] { return bool(condition); })) << #condition
#define ASSERT_SOON_TRUE(condition) ASSERT_TRUE(e2e::Eventually([&] { return bool(condition); })) << #condition
#define EXPECT_SOON_FALSE(condition) EXPECT_TRUE(e2e::Eventually([&] { return !(condition); })) << #condition
#define ASSERT_SOON_FALSE(condition) ASSERT_TRUE(e2e::Eventually([&] { return !(condition); })) << #condition

#endif
