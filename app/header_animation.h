// The header animation: a background that fills the canvas, and a sprite that walks to one border,
// reappears at the far side of its path facing back, and walks again with a new random speed.
#pragma once

#include <cstdint>
#include <random>

#include "app/sprite_scene.h"

namespace pravex {

// The two templates of the header, in the order the canvas holds them.
enum HeaderTemplate : int { kBackgroundTemplate = 0, kWalkerTemplate = 1 };

constexpr int kCanvasWidth = 466;
constexpr int kCanvasHeight = 72;
constexpr int kWalkerWidth = 297;
constexpr int kWalkerHeight = 46;
constexpr int kWalkerY = 10;
constexpr int kWalkerLeftX = 1;
constexpr int kWalkerRightX = 167;  // its right edge 2 pixels short of the canvas's
constexpr int kAngleRight = 90;
constexpr int kAngleLeft = 270;

struct WalkingSprite {
  int id = 0;
  bool next_on_left = false;  // false: the next one appears on the right, heading left
};

// Random integers in an inclusive range, re-seeded before each draw of a re-creation.
class SpriteRandom {
 public:
  void reseed(std::uint32_t seed) { engine_.seed(seed); }
  int draw(int low, int high) {
    return low + static_cast<int>(engine_() % static_cast<std::uint32_t>(high - low + 1));
  }

 private:
  std::mt19937 engine_;
};

// Adds the header's two templates to an empty scene; `background` and `walker` name their pictures.
void add_header_templates(SpriteScene& scene, int background_picture, int walker_picture);

// The background at (0, 0), and the walking sprite at (1, 10) heading right with step 1, interval 20.
void start_header_animation(SpriteScene& scene, WalkingSprite& walker);

// The border-collision event: replaces the walking sprite at the other side of its path, with a
// step in [1, 5] and an interval in [5, 25] drawn after re-seeding from `clock_seed`.
void recreate_walking_sprite(SpriteScene& scene, WalkingSprite& walker, int element, SpriteRandom& random,
                             std::uint32_t clock_seed);

}  // namespace pravex
