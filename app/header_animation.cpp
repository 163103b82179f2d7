/*
 * Builds the header's scene and keeps its walking sprite going. add_header_templates must run
 * first so that templates 0 and 1 exist. start_header_animation then places the background and the
 * first walker. recreate_walking_sprite runs on each border collision and replaces the walker on
 * alternating sides, while WalkingSprite carries the live element id and the next side between
 * calls.
 */
#include "app/header_animation.h"

namespace pravex {

void add_header_templates(SpriteScene& scene, int background_picture, int walker_picture) {
  scene.add_template({background_picture, kCanvasWidth, kCanvasHeight, 0});
  scene.add_template({walker_picture, kWalkerWidth, kWalkerHeight, kAngleRight});
}

void start_header_animation(SpriteScene& scene, WalkingSprite& walker) {
  scene.add_element(kBackgroundTemplate, 0, 0);
  walker.id = scene.add_element(kWalkerTemplate, kWalkerLeftX, kWalkerY);
  scene.start_motion(walker.id, 1, 20);
}

void recreate_walking_sprite(SpriteScene& scene, WalkingSprite& walker, int element, SpriteRandom& random,
                             std::uint32_t clock_seed) {
  // A collision of any element other than the current walker changes nothing.
  if (element != walker.id) return;
  scene.delete_element(walker.id);
  const bool on_left = walker.next_on_left;
  // With next_on_left false, the first re-creation appears at x 167 facing 270 and heads left; the
  // next one returns to x 1 facing 90.
  scene.set_template_angle(kWalkerTemplate, on_left ? kAngleRight : kAngleLeft);
  walker.id = scene.add_element(kWalkerTemplate, on_left ? kWalkerLeftX : kWalkerRightX, kWalkerY);
  random.reseed(clock_seed);
  const int step = random.draw(1, 5);
  const int interval = random.draw(5, 25);
  scene.start_motion(walker.id, step, interval);
  walker.next_on_left = !on_left;
}

}  // namespace pravex
