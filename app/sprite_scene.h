// The sprite canvas's model, with no window in it: templates, elements copied from them, their
// automatic forward motion and the border-collision event. Time is whatever the caller says it is,
// so the window's one timer drives it in the tool and a test drives it by hand.
#pragma once

#include <functional>
#include <vector>

namespace pravex {

struct SpriteTemplate {
  int picture;  // which picture its elements show
  int width, height;
  int angle;  // degrees clockwise from up: 90 moves right, 270 left
};

struct SpriteElement {
  int id;
  SpriteTemplate look;  // copied from the template when the element was added
  int x, y;
  long long born_ms;  // for the frames of an animated picture
  int step = 0;
  int interval_ms = 0;
  bool moving = false;
  long long next_move_ms = 0;
};

class SpriteScene {
 public:
  SpriteScene(int width, int height) : width_(width), height_(height) {}

  // Templates are numbered from 0 in the order they are added.
  int add_template(const SpriteTemplate& look);
  void set_template_angle(int template_index, int angle);
  const SpriteTemplate& template_at(int template_index) const { return templates_.at(template_index); }

  // A new element copied from the template at x, y; returns its id (never 0).
  int add_element(int template_index, int x, int y);
  bool delete_element(int id);
  // From now on the element moves `step` pixels along its angle every `interval_ms`.
  void start_motion(int id, int step, int interval_ms);

  // Raised when an element's next step would carry it over a border of the canvas; the element
  // stays where it is and stops moving.
  void on_border_collision(std::function<void(int id)> handler) { collision_ = std::move(handler); }

  // Makes every move that is due up to `now_ms`, in the order of their times.
  void advance_to(long long now_ms);
  // Moves are not made up for a pause: after it, every moving element waits a full interval again.
  void resume_at(long long now_ms);
  // The time of the next move; -1 when nothing moves.
  long long next_move_ms() const;
  long long now_ms() const { return now_ms_; }

  const std::vector<SpriteElement>& elements() const { return elements_; }
  const SpriteElement* element(int id) const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  SpriteElement* earliest_due(long long limit_ms);
  void move(SpriteElement& element);

  int width_, height_;
  std::vector<SpriteTemplate> templates_;
  std::vector<SpriteElement> elements_;
  std::function<void(int)> collision_;
  int next_id_ = 1;
  long long now_ms_ = 0;
};

// The frame of an animated picture shown `elapsed_ms` after it started, its frames lasting
// `delays_ms` each and repeating. A picture with one frame, or with no delays, always shows frame 0.
int frame_at(const std::vector<int>& delays_ms, long long elapsed_ms);
// How long after `elapsed_ms` the frame changes next; -1 when it never does.
long long until_next_frame(const std::vector<int>& delays_ms, long long elapsed_ms);

}  // namespace pravex
