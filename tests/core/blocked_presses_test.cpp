// Presses of Send made while its write blocked are dropped, told by their timestamps alone.
#include "BlockedPresses.h"

#include <gtest/gtest.h>

namespace {

TEST(BlockedPresses, DropsThePressesMadeWhileTheActionRan)
{
    BlockedPresses presses;
    ASSERT_TRUE(presses.Admit(1000)); // starts a write that blocks for 1900 ms
    presses.Ended(presses.Starting(), 1900);

    const struct {
        uint64_t at;
        bool admitted;
    } after[] = {
        {1000, true},  // made as the write started: the press that started it
        {1500, false}, {2899, false},
        {2900, true},  // made as the write ended
        {2500, false}, // still inside the span: the span stays until the next action ends
    };
    for (const auto &press : after)
        EXPECT_EQ(presses.Admit(press.at), press.admitted) << press.at;
}

TEST(BlockedPresses, AnActionStartedByCodeDropsNothing)
{
    BlockedPresses presses;
    presses.Ended(presses.Starting(), 5000);
    EXPECT_TRUE(presses.Admit(1));
    EXPECT_TRUE(presses.Admit(4000));
}

} // namespace
