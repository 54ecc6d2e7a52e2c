// What the headless back end's pieces share: the scripted user's steps and the virtual clock.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "machine/keyboard/keys.h"

namespace headless {

struct key_press {
  desktop_key key;
  uint8_t modifiers;
};

// One thing the scripted user does. Keys and typed characters of one step arrive together.
struct step {
  enum class kind { keys, text, mouse_move, press, release, pause, snapshot, quit };
  kind what;
  std::vector<key_press> keys;  // keys: pressed in order
  std::string text;             // text: UTF-8 typed; snapshot: the file
  int x = 0, y = 0;             // mouse_move
  int button_bit = 0;           // press, release
  unsigned ms = 0;              // pause
};

// Appends the steps of one script line; false with *error when the line cannot be read.
bool parse_script_line(std::string_view line, std::vector<step>& steps, std::string* error);

void append_steps(std::vector<step> steps);
// Does what the step says, now.
void take_step(const step& s);

void advance_clock_us(uint64_t microseconds);
// The scripted mouse's buttons are all up.
void reset_headless_mouse_buttons();
// The scripted user holds the left or the right button down, the ones that end every wait.
bool scripted_button_held();

}  // namespace headless
