/*
 * Keeps a scene of elements copied from templates and moves each moving element one step along its
 * angle when its due time comes, in the order of those times, up to whatever time the caller
 * passes to advance_to. The scene's time now_ms_ is shared: add_element stamps it as the birth
 * time, start_motion schedules from it, and advance_to sets it to each move's time before making
 * that move. frame_at and until_next_frame map elapsed time onto a looping list of frame delays.
 */
#include "app/sprite_scene.h"

#include <cmath>
#include <numeric>

namespace pravex {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Offsets of one step along an angle; exact for the four main directions.
int step_dx(int angle, int step) { return static_cast<int>(std::lround(std::sin(angle * kPi / 180.0) * step)); }
// Y grows downward, hence the minus: angle 0 gives dy -step. lround makes the main directions
// exact; for example cos(90°)·3 is a tiny non-zero value that rounds to 0.
int step_dy(int angle, int step) { return static_cast<int>(std::lround(-std::cos(angle * kPi / 180.0) * step)); }

}  // namespace

int SpriteScene::add_template(const SpriteTemplate& look) {
  templates_.push_back(look);
  return static_cast<int>(templates_.size()) - 1;
}

void SpriteScene::set_template_angle(int template_index, int angle) { templates_.at(template_index).angle = angle; }

int SpriteScene::add_element(int template_index, int x, int y) {
  // The template is copied by value, so a later set_template_angle leaves this element alone. Ids
  // count up from 1 and are never handed out twice.
  SpriteElement element{next_id_++, templates_.at(template_index), x, y, now_ms_};
  elements_.push_back(element);
  return element.id;
}

bool SpriteScene::delete_element(int id) {
  for (auto it = elements_.begin(); it != elements_.end(); ++it) {
    if (it->id == id) {
      elements_.erase(it);
      return true;
    }
  }
  return false;
}

void SpriteScene::start_motion(int id, int step, int interval_ms) {
  for (SpriteElement& element : elements_) {
    if (element.id != id) continue;
    element.step = step;
    // A floor of 1 keeps each move later than the last. With 0, an element inside the borders
    // would be due again at once, and advance_to would never return.
    element.interval_ms = interval_ms < 1 ? 1 : interval_ms;
    element.moving = true;
    element.next_move_ms = now_ms_ + element.interval_ms;
  }
}

const SpriteElement* SpriteScene::element(int id) const {
  for (const SpriteElement& element : elements_) {
    if (element.id == id) return &element;
  }
  return nullptr;
}

SpriteElement* SpriteScene::earliest_due(long long limit_ms) {
  SpriteElement* due = nullptr;
  for (SpriteElement& element : elements_) {
    if (element.moving && element.next_move_ms <= limit_ms && (!due || element.next_move_ms < due->next_move_ms))
      due = &element;
  }
  return due;
}

void SpriteScene::move(SpriteElement& element) {
  const int x = element.x + step_dx(element.look.angle, element.step);
  const int y = element.y + step_dy(element.look.angle, element.step);
  const bool inside = x >= 0 && y >= 0 && x + element.look.width <= width_ && y + element.look.height <= height_;
  if (inside) {
    element.x = x;
    element.y = y;
    element.next_move_ms += element.interval_ms;
    return;
  }
  element.moving = false;
  // The handler may delete this element or add others: nothing of it is used after the call.
  if (collision_) collision_(element.id);
}

void SpriteScene::advance_to(long long now_ms) {
  // earliest_due is searched afresh after every move, since the collision handler may have added
  // or erased elements and left earlier pointers dangling.
  while (SpriteElement* due = earliest_due(now_ms)) {
    now_ms_ = due->next_move_ms;
    move(*due);
  }
  if (now_ms > now_ms_) now_ms_ = now_ms;
}

void SpriteScene::resume_at(long long now_ms) {
  now_ms_ = now_ms;
  // Every element, moving or not, waits a full interval from the resume: an interval of 10 resumed
  // at 10000 next moves at 10010.
  for (SpriteElement& element : elements_) element.next_move_ms = now_ms + element.interval_ms;
}

long long SpriteScene::next_move_ms() const {
  long long next = -1;
  for (const SpriteElement& element : elements_) {
    if (element.moving && (next < 0 || element.next_move_ms < next)) next = element.next_move_ms;
  }
  return next;
}

namespace {

long long cycle_of(const std::vector<int>& delays_ms) {
  if (delays_ms.size() < 2) return 0;
  return std::accumulate(delays_ms.begin(), delays_ms.end(), 0LL);
}

}  // namespace

int frame_at(const std::vector<int>& delays_ms, long long elapsed_ms) {
  const long long cycle = cycle_of(delays_ms);
  if (cycle <= 0 || elapsed_ms < 0) return 0;
  // With delays {100, 50, 200} the cycle is 350. Elapsed 1170 leaves 120; that is past frame 0's
  // 100, so it is 20 into frame 1.
  long long into = elapsed_ms % cycle;
  for (std::size_t i = 0; i < delays_ms.size(); ++i) {
    if (into < delays_ms[i]) return static_cast<int>(i);
    into -= delays_ms[i];
  }
  return 0;
}

long long until_next_frame(const std::vector<int>& delays_ms, long long elapsed_ms) {
  const long long cycle = cycle_of(delays_ms);
  if (cycle <= 0) return -1;
  // Before the start, the frame changes when elapsed reaches 0.
  if (elapsed_ms < 0) return -elapsed_ms;
  long long into = elapsed_ms % cycle;
  for (int delay : delays_ms) {
    if (into < delay) return delay - into;
    into -= delay;
  }
  return 1;
}

}  // namespace pravex
