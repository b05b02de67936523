#include "workstation/core/ThreadScratch.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct TTestTag;
using TScratch = TThreadScratch<int, TTestTag, 1024>;

} // namespace

// A use gets what the last one on its thread left; a use nested in another
// starts empty and leaves the outer one's items alone; another thread has
// its own; a vector grown beyond the kept size is not kept.
TEST(ThreadScratch, KeptPerThreadAndNeverSharedByNestedUses) {
    const int *kept = nullptr;
    {
        TScratch outer;
        outer.Items().assign({1, 2, 3});
        kept = outer.Items().data();
        {
            TScratch nested;
            EXPECT_TRUE(nested.Items().empty());
            nested.Items().push_back(9);
        }
        EXPECT_EQ(outer.Items(), (std::vector<int>{1, 2, 3}));
    }
    {
        TScratch again;
        EXPECT_EQ(again.Items(), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(again.Items().data(), kept);
        std::thread([] {
            TScratch other;
            EXPECT_TRUE(other.Items().empty());
        }).join();
        again.Items().assign(1000, 7); // 4000 bytes: beyond what is kept
    }
    TScratch after;
    EXPECT_TRUE(after.Items().empty());
}
