// The sprite canvas's model and the header animation, with the clock driven by the test.
#include "app/sprite_scene.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/header_animation.h"

namespace pravex {
namespace {

// These values are only compared with look.picture, to tell the background from the walker.
constexpr int kBackgroundPicture = 7;
constexpr int kWalkerPicture = 8;

TEST(SpriteScene, ElementsAreCopiesOfTheirTemplate) {
  SpriteScene scene(100, 50);
  const int arrow = scene.add_template({3, 10, 10, 90});
  const int first = scene.add_element(arrow, 5, 6);
  // Changing the template after the first element was added shows that elements hold copies: first
  // keeps angle 90.
  scene.set_template_angle(arrow, 270);
  const int second = scene.add_element(arrow, 20, 6);
  ASSERT_NE(first, second);
  EXPECT_EQ(scene.element(first)->look.angle, 90);
  EXPECT_EQ(scene.element(second)->look.angle, 270);
  EXPECT_EQ(scene.element(second)->x, 20);
  EXPECT_EQ(scene.element(second)->look.picture, 3);
  EXPECT_TRUE(scene.delete_element(first));
  // A second delete of the same id finds nothing.
  EXPECT_FALSE(scene.delete_element(first));
  EXPECT_EQ(scene.element(first), nullptr);
  EXPECT_EQ(scene.elements().size(), 1u);
}

TEST(SpriteScene, MovesAlongItsAngleEveryInterval) {
  struct Case {
    int angle;
    int x, y;  // after two steps of 3 from (40, 20)
  };
  const Case cases[] = {{0, 40, 14}, {90, 46, 20}, {180, 40, 26}, {270, 34, 20}};
  for (const Case& c : cases) {
    SpriteScene scene(100, 50);
    const int id = scene.add_element(scene.add_template({1, 10, 10, c.angle}), 40, 20);
    scene.start_motion(id, 3, 15);
    // With an interval of 15, moves fall at 15 and 30, so 29 has made one step and 30 makes the
    // second.
    scene.advance_to(29);
    EXPECT_EQ(scene.element(id)->x, 40 + (c.x - 40) / 2) << c.angle;  // one step so far
    EXPECT_EQ(scene.element(id)->y, 20 + (c.y - 20) / 2) << c.angle;
    scene.advance_to(30);
    EXPECT_EQ(scene.element(id)->x, c.x) << c.angle;
    EXPECT_EQ(scene.element(id)->y, c.y) << c.angle;
  }
}

TEST(SpriteScene, BorderCollisionNamesTheElementAndStopsIt) {
  SpriteScene scene(100, 50);
  std::vector<int> collided;
  scene.on_border_collision([&collided](int id) { collided.push_back(id); });
  const int id = scene.add_element(scene.add_template({1, 10, 10, 90}), 85, 0);
  scene.start_motion(id, 2, 10);
  scene.advance_to(20);  // 87, 89
  EXPECT_EQ(scene.element(id)->x, 89);
  EXPECT_TRUE(collided.empty());
  scene.advance_to(30);  // 91 would put its right edge at 101
  EXPECT_EQ(scene.element(id)->x, 89);
  EXPECT_EQ(collided, std::vector<int>{id});
  // A stopped element is left out of next_move_ms, so later advances raise no second collision.
  EXPECT_EQ(scene.next_move_ms(), -1);
  scene.advance_to(1000);
  EXPECT_EQ(collided.size(), 1u);
}

TEST(SpriteScene, APauseIsNotMadeUp) {
  SpriteScene scene(500, 50);
  const int id = scene.add_element(scene.add_template({1, 10, 10, 90}), 0, 0);
  scene.start_motion(id, 1, 10);
  // Ten-ms steps of 1 up to 50 make five moves.
  scene.advance_to(50);
  EXPECT_EQ(scene.element(id)->x, 5);
  scene.resume_at(10000);
  EXPECT_EQ(scene.next_move_ms(), 10010);
  // The 9950 ms between 50 and 10000 are not made up: only the move at 10010 falls by 10019.
  scene.advance_to(10019);
  EXPECT_EQ(scene.element(id)->x, 6);
}

TEST(AnimatedPicture, FrameFollowsTheDelays) {
  const std::vector<int> delays = {100, 50, 200};
  struct Case {
    long long elapsed;
    int frame;
    long long until_next;
  };
  // The cycle is 350 ms. 1050 is three whole cycles, and 120 more is 20 ms into frame 1, leaving
  // 30.
  const Case cases[] = {{0, 0, 100},   {99, 0, 1},    {100, 1, 50},  {149, 1, 1},
                        {150, 2, 200}, {349, 2, 1},   {350, 0, 100}, {1050 + 120, 1, 30}};
  for (const Case& c : cases) {
    EXPECT_EQ(frame_at(delays, c.elapsed), c.frame) << c.elapsed;
    EXPECT_EQ(until_next_frame(delays, c.elapsed), c.until_next) << c.elapsed;
  }
  // One delay or none gives no cycle: the frame is always 0, and the next change is -1.
  EXPECT_EQ(frame_at({100}, 5000), 0);
  EXPECT_EQ(until_next_frame({100}, 5000), -1);
  EXPECT_EQ(frame_at({}, 5000), 0);
}

// The header as the tool runs it: each border collision re-creates the walker, seeded from a
// clock that the test advances.
class HeaderAnimation : public testing::Test {
 protected:
  void SetUp() override {
    add_header_templates(scene, kBackgroundPicture, kWalkerPicture);
    // Each collision gets a new seed, 1, 2 and so on. It records where the new walker starts,
    // which way it faces and how many walkers exist right after.
    scene.on_border_collision([this](int id) {
      recreate_walking_sprite(scene, walker, id, random, ++seed);
      const SpriteElement* sprite = scene.element(walker.id);
      if (sprite) births.push_back({sprite->x, sprite->look.angle});
      walkers_after_each.push_back(walkers());
    });
    start_header_animation(scene, walker);
  }

  int walkers() const {
    int count = 0;
    // Walkers are counted by picture, not by id, so a leftover walker would show.
    for (const SpriteElement& element : scene.elements()) count += element.look.picture == kWalkerPicture;
    return count;
  }

  struct Birth {
    int x, angle;
    bool operator==(const Birth& other) const { return x == other.x && angle == other.angle; }
  };

  SpriteScene scene{kCanvasWidth, kCanvasHeight};
  WalkingSprite walker;
  SpriteRandom random;
  std::uint32_t seed = 0;
  std::vector<Birth> births;
  std::vector<int> walkers_after_each;
};

TEST_F(HeaderAnimation, StartsWithTheBackgroundAndTheWalkerHeadingRight) {
  ASSERT_EQ(scene.elements().size(), 2u);
  // The background is expected at index 0, standing still.
  const SpriteElement& background = scene.elements()[0];
  EXPECT_EQ(background.look.picture, kBackgroundPicture);
  EXPECT_EQ(background.x, 0);
  EXPECT_EQ(background.y, 0);
  EXPECT_FALSE(background.moving);
  const SpriteElement* sprite = scene.element(walker.id);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->look.picture, kWalkerPicture);
  EXPECT_EQ(sprite->x, 1);
  EXPECT_EQ(sprite->y, 10);
  EXPECT_EQ(sprite->look.angle, 90);
  EXPECT_EQ(sprite->step, 1);
  EXPECT_EQ(sprite->interval_ms, 20);
}

TEST_F(HeaderAnimation, FirstWalkGoesRightOnePixelEvery20Ms) {
  const int first = walker.id;
  // The first move is due one interval after the start, at 20.
  scene.advance_to(19);
  EXPECT_EQ(scene.element(first)->x, 1);
  scene.advance_to(20);
  EXPECT_EQ(scene.element(first)->x, 2);
  // By 1000, fifty moves have been made: x is 1 + 50.
  scene.advance_to(1000);
  EXPECT_EQ(scene.element(first)->x, 51);
  // 168 steps bring its right edge to the canvas's: x 169 + 297 = 466.
  scene.advance_to(3379);
  EXPECT_EQ(scene.element(first)->x, 169);
  EXPECT_TRUE(births.empty());
  // The step due at 3380 would cross the right border. The first walker is then gone, and a new
  // one stands at 167 facing left.
  scene.advance_to(3380);
  EXPECT_EQ(scene.element(first), nullptr);
  ASSERT_EQ(births.size(), 1u);
  EXPECT_EQ(births[0], (Birth{167, 270}));
}

TEST_F(HeaderAnimation, ReappearsAlternatelyRightAndLeftFacingBack) {
  // Each walk is at most 167 steps of at most 25 ms.
  for (long long t = 0; births.size() < 5 && t < 200000; t += 50) scene.advance_to(t);
  ASSERT_GE(births.size(), 5u);
  // Births alternate between the right side facing left (270) and x 1 facing right (90).
  const std::vector<Birth> expected = {{167, 270}, {1, 90}, {167, 270}, {1, 90}, {167, 270}};
  EXPECT_EQ(std::vector<Birth>(births.begin(), births.begin() + 5), expected);
}

TEST_F(HeaderAnimation, ExactlyOneWalkerAtATime) {
  // Checked after every 100 ms: there is always the background and exactly one walker.
  for (long long t = 0; births.size() < 20 && t < 800000; t += 100) {
    scene.advance_to(t);
    ASSERT_EQ(walkers(), 1) << t;
    ASSERT_EQ(scene.elements().size(), 2u) << t;
  }
  ASSERT_EQ(walkers_after_each.size(), 20u);
  for (int count : walkers_after_each) EXPECT_EQ(count, 1);
}

TEST_F(HeaderAnimation, OnlyTheWalkerIsReCreated) {
  const int background = scene.elements()[0].id;
  const int before = walker.id;
  // A collision named by the background's id leaves the walker's id, its side and the element
  // count unchanged.
  recreate_walking_sprite(scene, walker, background, random, 1);
  EXPECT_EQ(walker.id, before);
  EXPECT_FALSE(walker.next_on_left);
  EXPECT_EQ(scene.elements().size(), 2u);
}

TEST_F(HeaderAnimation, RandomStepAndIntervalCoverTheirRangesOnly) {
  std::set<int> steps, intervals;
  // Two thousand seeds should reach every step from 1 to 5 and every interval from 5 to 25, and
  // nothing outside those ranges.
  for (std::uint32_t clock = 0; clock < 2000; ++clock) {
    recreate_walking_sprite(scene, walker, walker.id, random, clock);
    const SpriteElement* sprite = scene.element(walker.id);
    steps.insert(sprite->step);
    intervals.insert(sprite->interval_ms);
  }
  EXPECT_EQ(steps, (std::set<int>{1, 2, 3, 4, 5}));
  std::set<int> all_intervals;
  for (int i = 5; i <= 25; ++i) all_intervals.insert(i);
  EXPECT_EQ(intervals, all_intervals);
}

TEST_F(HeaderAnimation, TheSameClockGivesTheSameSpeed) {
  // The same seed given twice, with the same random object reused, gives the same step and
  // interval.
  recreate_walking_sprite(scene, walker, walker.id, random, 42);
  const SpriteElement first = *scene.element(walker.id);
  recreate_walking_sprite(scene, walker, walker.id, random, 42);
  const SpriteElement second = *scene.element(walker.id);
  EXPECT_EQ(first.step, second.step);
  EXPECT_EQ(first.interval_ms, second.interval_ms);
}

}  // namespace
}  // namespace pravex
