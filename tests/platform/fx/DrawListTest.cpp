/*
 * Checks the order that a list of pointers keeps while entries join and leave, both between walks
 * and during one. Outside a walk, removal closes the gap and an added item goes to the end. During
 * a walk, slots keep their places, so a loop by index stays valid until the Walk ends.
 */
#include "platform/fx/DrawList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The index starts at the largest size_t, a value no position in a list can have.
struct Item {
    int id = 0;
    size_t drawListIndex_ = static_cast<size_t>(-1);
};

std::vector<int> Ids(const sl::DrawList<Item>& list) {
    std::vector<int> ids;
    for (const Item* i : list) ids.push_back(i->id);
    return ids;
}

TEST(DrawList, KeepsEnablingOrderThroughRemovalsAndReadds) {
    std::vector<Item> items(6);
    for (int i = 0; i < 6; ++i) items[static_cast<size_t>(i)].id = i;
    sl::DrawList<Item> list;
    for (Item& i : items) list.Add(&i);
    list.Add(&items[2]);  // twice: listed once
    list.Remove(&items[1]);
    list.Remove(&items[4]);
    list.Remove(&items[4]);  // twice: no harm
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 2, 3, 5}));
    list.Remove(&items[0]);
    list.Add(&items[4]);
    list.Add(&items[1]);
    // Items 4 and 1 come back at the end, in the order they were added again, not in their old
    // places.
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 3, 5, 4, 1}));
    for (Item& i : items) list.Remove(&i);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(Ids(list).empty());
}

TEST(DrawList, AWalkSeesNullsForWhatLeavesAndReachesWhatJoins) {
    std::vector<Item> items(4);
    for (int i = 0; i < 4; ++i) items[static_cast<size_t>(i)].id = i;
    sl::DrawList<Item> list;
    for (int i = 0; i < 3; ++i) list.Add(&items[static_cast<size_t>(i)]);
    std::vector<int> seen;
    {
        sl::DrawList<Item>::Walk walk(list);
        const std::vector<Item*>& raw = list.items();
        // The size is read again on each turn, because item 3 is appended while the loop runs.
        // Item 1 leaves a null in slot 1, item 2 stays in slot 2 and item 3 is reached in slot 3.
        for (size_t k = 0; k < raw.size(); ++k) {
            Item* i = raw[k];
            if (!i) continue;
            seen.push_back(i->id);
            if (i->id == 0) {
                list.Remove(&items[1]);
                list.Add(&items[3]);
            }
            (void)list.items();  // a reader inside the walk does not close the hole under it
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 2, 3}));
}

}  // namespace
