// The BIOS keyboard buffer and the console keyboard calls of the run-time library.
#include "machine/keyboard/keyboard.h"

#include <atomic>
#include <cstdio>

#include "machine/backend.h"
#include "machine/keyboard/bios_keyboard.h"
#include "machine/device_reset.h"
#include "machine/keyboard/keycodes.h"
#include "machine/keyboard/keys.h"
#include "machine/mouse/mouse_device.h"

namespace {

// The BIOS ring of 16 slots: head == tail means empty, so it holds 15 keys at most, and a key
// typed into a full buffer is lost.
constexpr int RING_SLOTS = 16;
bios_key ring[RING_SLOTS];
int head = 0;
int tail = 0;

// The second code of an extended key, which the run-time library holds after answering 0.
int pending_second_code = -1;
// The one pushback slot of ungetch.
int pushback = -1;

// A window close, SIGINT or SIGTERM. Set from signal handlers, so a lock-free atomic and
// nothing else. Once set, every wait of the program ends (the key-waiting test answers true),
// every read answers the keys still typed and then Esc, and the mouse shows no button down:
// each editor leaves the way Esc leaves it, keeping what was typed, the main loop ends, and the
// program shuts down in order through its fade-out and farewell.
std::atomic<bool> quit_flag{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int INPUT_WAIT_SLICE_MS = 10;

bool ring_empty() { return head == tail; }

bios_key ring_take() {
  const bios_key key = ring[head];
  head = (head + 1) % RING_SLOTS;
  return key;
}

int code_from(bios_key key) {
  if (key.character != KEY_EXTENDED) return key.character;
  pending_second_code = key.scan_code;
  return KEY_EXTENDED;
}

}  // namespace

bool bios_buffer_put(bios_key key) {
  const int next = (tail + 1) % RING_SLOTS;
  if (next == head) return false;
  ring[tail] = key;
  tail = next;
  return true;
}

bool bios_buffer_empty() { return ring_empty(); }

void reset_keyboard_device() {
  head = tail = 0;
  pending_second_code = -1;
  pushback = -1;
  quit_flag.store(false);
  keyboard_focus_lost();
}

void request_quit() { quit_flag.store(true); }
bool quit_requested() { return quit_flag.load(); }

int getch() {
  if (pushback >= 0) {
    const int code = pushback;
    pushback = -1;
    return code;
  }
  if (pending_second_code >= 0) {
    const int code = pending_second_code;
    pending_second_code = -1;
    return code;
  }
  for (;;) {
    if (!ring_empty()) {
      mouse_device_forget_released_presses();
      return code_from(ring_take());
    }
    if (quit_requested()) return KEY_ESC;
    present_if_changed();
    pump_backend_events(INPUT_WAIT_SLICE_MS, true);
  }
}

int ungetch(int ch) {
  if (pushback >= 0) return EOF;
  pushback = ch & 0xFF;
  return pushback;
}

int kbhit() {
  if (pushback >= 0 || pending_second_code >= 0 || !ring_empty()) return 1;
  pump_backend_events(0, false);
  return ring_empty() ? 0 : 1;
}

bool bios_key_waiting() {
  if (!ring_empty() || quit_requested()) return true;
  present_if_changed();
  pump_backend_events(INPUT_WAIT_SLICE_MS, true);
  return !ring_empty() || quit_requested();
}
