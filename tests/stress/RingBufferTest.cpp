/*
 * Checks a fixed-capacity buffer that gives up its oldest element once it is full. The tests fill
 * small buffers with consecutive numbers, so the values read back by index and by iteration show
 * which writes survived and in what order.
 */
#include "stress/analysis/RingBuffer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using Quintrel::StressCheck::RingBuffer;

namespace {

std::vector<int> Elements(const RingBuffer<int>& ring)
{
    return std::vector<int>(ring.begin(), ring.end());
}

} // namespace

TEST(RingBufferTest, BecomesFullAtCapacity)
{
    RingBuffer<int> ring(8);
    for (int k = 1; k <= 8; ++k) {
        EXPECT_FALSE(ring.IsFull()) << "before beat " << k;
        ring.Add(k);
        EXPECT_EQ(ring.Count(), k);
    }
    EXPECT_TRUE(ring.IsFull());
    EXPECT_EQ(Elements(ring), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));
}

TEST(RingBufferTest, OverwritesOldestAndStaysFull)
{
    RingBuffer<int> ring(3);
    // Seven adds into three slots overwrite 1 to 4, so index 0 moves on to 5, the oldest value
    // left.
    for (int k = 1; k <= 7; ++k)
        ring.Add(k);
    EXPECT_TRUE(ring.IsFull());
    EXPECT_EQ(ring.Count(), 3);
    EXPECT_EQ(ring[0], 5);
    EXPECT_EQ(ring[2], 7);
    EXPECT_EQ(Elements(ring), (std::vector<int> { 5, 6, 7 }));
}

TEST(RingBufferTest, ClearForgetsElementsAndRestartsAtFirstSlot)
{
    RingBuffer<int> ring(3);
    for (int k = 1; k <= 5; ++k)
        ring.Add(k); // slots now hold 4, 5, 3
    ring.Clear();
    EXPECT_EQ(ring.Count(), 0);
    EXPECT_FALSE(ring.IsFull());
    EXPECT_TRUE(Elements(ring).empty());

    // Index 0 reads the first slot, so a write anywhere else would show the stale 4 here.
    ring.Add(99);
    EXPECT_EQ(ring.Count(), 1);
    EXPECT_EQ(ring[0], 99);
    ring.Add(100);
    EXPECT_FALSE(ring.IsFull());
    ring.Add(101);
    EXPECT_TRUE(ring.IsFull());
    EXPECT_EQ(Elements(ring), (std::vector<int> { 99, 100, 101 }));
}

TEST(RingBufferTest, RejectsIndexOutsideCountAndEmptyCapacity)
{
    RingBuffer<int> ring(4);
    ring.Add(1);
    ring.Add(2);
    // Only two of the four slots are filled: index 2 lies inside the capacity but past the count,
    // and the count is the limit.
    EXPECT_THROW(ring[2], std::out_of_range);
    EXPECT_THROW(ring[-1], std::out_of_range);
    EXPECT_THROW(RingBuffer<int>(0), std::invalid_argument);
}
