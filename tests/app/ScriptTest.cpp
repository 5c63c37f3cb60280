/*
 * Follows a pointer script from text to input: parsing turns lines of frame, action, x and y into
 * events sorted by frame, and playback feeds those events to a live world. ParseScript takes the
 * text itself plus a name for it, while LoadScript takes a path; both fill a caller's event list
 * and error string. During playback FeedScript runs before each World::Tick, with a cursor that
 * the caller keeps from frame to frame. The results are read back from the world's pointer and its
 * trace.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/Script.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"

namespace {
std::string Fixture(const std::string& name) { return std::string(STOMPLINE_FIXTURES_DIR) + "/scripts/" + name; }
}  // namespace

TEST(Script, ReadsEventsSkipsCommentsAndBlankLinesAndKeepsFrameOrder) {
    std::vector<stompline::ScriptEvent> events;
    std::string error;
    // Frame 20 is written first so that the order has to come from sorting. The line of two spaces
    // counts as blank, and 1e-1 shows that exponents are accepted.
    ASSERT_TRUE(
        stompline::ParseScript("# header\n\n20 up 1 0\n  \n10 down 0.5 0.25\n10 move 0 1e-1\n", "s.txt", events, error))
        << error;
    ASSERT_EQ(events.size(), 3u);
    // Sorted by frame; events of one frame keep their order.
    EXPECT_EQ(events[0].frame, 10);
    EXPECT_EQ(events[0].action, sl::PointerAction::Down);
    EXPECT_FLOAT_EQ(events[0].x, 0.5f);
    EXPECT_FLOAT_EQ(events[0].y, 0.25f);
    EXPECT_EQ(events[1].action, sl::PointerAction::Move);
    EXPECT_FLOAT_EQ(events[1].y, 0.1f);
    EXPECT_EQ(events[2].frame, 20);
    EXPECT_EQ(events[2].action, sl::PointerAction::Up);

    // The same list is reused from here on, so each successful call has to replace its contents:
    // the count goes from 3 to 2, then 0, then 1.
    ASSERT_TRUE(stompline::LoadScript(Fixture("crlf.txt"), events, error)) << error;
    EXPECT_EQ(events.size(), 2u);
    ASSERT_TRUE(stompline::ParseScript("", "empty.txt", events, error));
    EXPECT_TRUE(events.empty());
    // The three mark bytes stand before the #, so unless they are skipped the first line doesn't
    // begin as a comment and is read as a faulty event.
    ASSERT_TRUE(
        stompline::ParseScript("\xEF\xBB\xBF# saved with a byte-order mark\n3 down 0 0\n", "bom.txt", events, error))
        << error;
    EXPECT_EQ(events.size(), 1u);
    // A folder is no script.
    EXPECT_FALSE(stompline::LoadScript(STOMPLINE_FIXTURES_DIR, events, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST(Script, EventsReachThePointerInPixelsFromTheBottomLeftInTheirFrame) {
    std::vector<stompline::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(stompline::ParseScript("1 down 0.5 0.25\n1 move 0.75 0.25\n2 up 1 0\n", "s.txt", events, error));
    sl::World world;
    world.time().SetScreenSize(1080, 1920);
    // The checks at the end read the trace lines back from the world, so they have to be kept.
    world.trace().KeepInMemory(true);
    // Lives outside the loop so that the position in the event list carries over from one frame to
    // the next.
    size_t cursor = 0;
    std::vector<std::string> seen;
    for (int frame = 0; frame < 3; ++frame) {
        stompline::FeedScript(world, events, cursor);
        world.Tick(1.0 / 60);
        const sl::Pointer& p = world.pointer();
        // Each entry is three digits for down, held and up, then the position cut to whole pixels.
        seen.push_back(std::to_string(p.GetDown()) + std::to_string(p.GetHeld()) + std::to_string(p.GetUp()) + " " +
                       std::to_string(static_cast<int>(p.position().x)) + "," +
                       std::to_string(static_cast<int>(p.position().y)));
    }
    // Frame 1 has both a press and a move: the press is still reported, but the position is the
    // move's, 0.75 * 1080 = 810 and 0.25 * 1920 = 480. The release in frame 2 clears held and
    // moves to the right edge.
    EXPECT_EQ(seen, (std::vector<std::string>{"000 0,0", "110 810,480", "001 1080,0"}));
    // The trace keeps the script's fractions, not pixels, and records both events of frame 1
    // separately.
    EXPECT_EQ(world.trace().lines(),
              (std::vector<std::string>{R"({"frame":1,"event":"pointer","action":"down","x":0.5,"y":0.25})",
                                        R"({"frame":1,"event":"pointer","action":"move","x":0.75,"y":0.25})",
                                        R"({"frame":2,"event":"pointer","action":"up","x":1.0,"y":0.0})"}));
}
