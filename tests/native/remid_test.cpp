// Reminder ids: unique in memory after a load and for every new reminder,
// never 0, an id read from the file kept where it is unique.
#include "remind.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

// Records zero but for id, in the order given, so only the ids bear on the functions tested.
std::vector<REMIND> withIds(const std::vector<int32_t>& ids)
{
    std::vector<REMIND> list;
    for (int32_t id : ids) {
        REMIND r;
        memset(&r, 0, sizeof r);
        r.id = id;
        list.push_back(r);
    }
    return list;
}

std::vector<int32_t> idsOf(const std::vector<REMIND>& list)
{
    std::vector<int32_t> ids;
    for (const REMIND& r : list)
        ids.push_back(r.id);
    return ids;
}

// The first holder of an id keeps it; a 0 or a later repeat gets the next id up from seed that is
// not 0 and that no record holds, even one later in the list, wrapping from INT32_MAX to
// INT32_MIN: seed -2 gives -2, -1, then 1.
TEST(RemindIdTest, LoadKeepsUniqueIdsAndGivesTheOthersFreeOnes)
{
    struct Case {
        const char* name;
        std::vector<int32_t> loaded;
        int32_t seed;
        std::vector<int32_t> ids;
    } cases[] = {
        { "all unique", { 5, 3, -7 }, 100, { 5, 3, -7 } },
        { "none in the file", { 0, 0, 0 }, 100, { 100, 101, 102 } },
        { "shared id: the first keeps it", { 7, 7, 8, 7 }, 100, { 7, 100, 8, 101 } },
        { "a later reminder's id is not taken", { 0, 101, 0 }, 100, { 100, 101, 102 } },
        { "seed already held", { 100, 0 }, 100, { 100, 101 } },
        { "seed 0 is never given", { 0, 0 }, 0, { 1, 2 } },
        { "from the top of the range over 0", { 0, 0, 0 }, -2, { -2, -1, 1 } },
        { "from the largest id round to the smallest", { 0, 0 }, INT32_MAX, { INT32_MAX, INT32_MIN } },
        { "empty list", {}, 100, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<REMIND> list = withIds(c.loaded);
        giveUniqueIds(list, c.seed);
        EXPECT_EQ(idsOf(list), c.ids);
    }
}

// wanted is returned when it is not 0 and no record holds it; otherwise the count goes up past
// held ids and 0, so with -1 held, wanting -1 gives 1.
TEST(RemindIdTest, NewReminderGetsAnIdNoOtherHolds)
{
    struct Case {
        const char* name;
        std::vector<int32_t> held;
        int32_t wanted;
        int32_t id;
    } cases[] = {
        { "free time in seconds", { 1709539200 }, 1709539260, 1709539260 },
        { "second reminder in the same second", { 1709539200 }, 1709539200, 1709539201 },
        { "third in the same second", { 1709539201, 1709539200 }, 1709539200, 1709539202 },
        { "empty list", {}, 1709539200, 1709539200 },
        { "never 0", { 1 }, 0, 2 },
        { "over 0 from below", { -1 }, -1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(freshRemindId(withIds(c.held), c.wanted), c.id);
    }
}

}  // namespace
