// Entering and leaving graphics mode, and the driver and font registration that precede it.
#include <cstring>

#include "machine/backend.h"
#include "machine/device_reset.h"
#include "machine/graphics/graphics.h"
#include "machine/graphics/graphics_state.h"

// The linked-in images are tagged byte arrays: registration recognises them by their tag, as
// the old library checked the header of a driver or font image.
const unsigned char SVGA256_driver[] = "pk\x08" "BGI SVGA256 640x480x256 driver image";
const unsigned char small_font[] = "pk\x08" "BGI LITT stroked font image";

namespace {

constexpr int SVGA256_MODE_640X480 = 2;
constexpr int USER_DRIVER_NUMBER = 10;  // the first number the old library gave a user driver

int last_result = grOk;
int (*detect_callback)() = nullptr;
bool font_registration_fails = false;

bool has_tag(const void* image, const unsigned char* tagged) {
  return image != nullptr &&
         std::memcmp(image, tagged, std::strlen(reinterpret_cast<const char*>(tagged)) + 1) == 0;
}

struct error_text {
  int code;
  const char* text;
};
// The old library's own texts.
constexpr error_text ERROR_TEXTS[] = {
    {grOk, "No error"},
    {grNoInitGraph, "(BGI) graphics not installed"},
    {grNotDetected, "Graphics hardware not detected"},
    {grFileNotFound, "Device driver file not found"},
    {grInvalidDriver, "Invalid device driver file"},
    {grNoLoadMem, "Not enough memory to load driver"},
    {grNoScanMem, "Out of memory in scan fill"},
    {grNoFloodMem, "Out of memory in flood fill"},
    {grFontNotFound, "Font file not found"},
    {grNoFontMem, "Not enough memory to load font"},
    {grInvalidMode, "Invalid graphics mode for selected driver"},
    {grError, "Graphics error"},
    {grIOerror, "Graphics I/O error"},
    {grInvalidFont, "Invalid font file"},
    {grInvalidFontNum, "Invalid font number"},
    {grInvalidVersion, "Invalid File Version Number"},
};

void leave_graphics_mode() {
  if (!graphics_mode_on()) return;
  current_backend().stop();
  set_graphics_mode_on(false);
}

}  // namespace

void set_graph_result(int code) { last_result = code; }
void fail_font_registration_for_tests(bool fail) { font_registration_fails = fail; }

void reset_graphics_devices() {
  set_graphics_mode_on(false);
  std::memset(video_memory().pixels, 0, sizeof video_memory().pixels);
  video_memory().changed = changed_area{};
  reset_drawing_state();
  last_result = grOk;
  detect_callback = nullptr;
  font_registration_fails = false;
}

int installuserdriver(const char* name, int (*detect)()) {
  if (name == nullptr) {
    set_graph_result(grError);
    return grError;
  }
  detect_callback = detect;
  return USER_DRIVER_NUMBER;
}

int registerfarbgidriver(const void* driver) {
  if (!has_tag(driver, SVGA256_driver)) {
    set_graph_result(grInvalidDriver);
    return grInvalidDriver;
  }
  return USER_DRIVER_NUMBER;
}

int registerfarbgifont(const void* font) {
  if (font_registration_fails || !has_tag(font, small_font)) {
    set_graph_result(grInvalidFont);
    return grInvalidFont;
  }
  return SMALL_FONT;
}

// Detection asks the installed driver's callback for its mode; the one mode there is, 640 x 480
// with 256 colours, is also what an unknown answer gets.
void initgraph(int* graphdriver, int* graphmode, const char* /*pathtodriver*/) {
  const int mode = detect_callback != nullptr ? detect_callback() : SVGA256_MODE_640X480;
  if (!graphics_mode_on() && !current_backend().start()) {
    set_graph_result(grNotDetected);
    if (graphdriver != nullptr) *graphdriver = grNotDetected;
    return;
  }
  set_graphics_mode_on(true);
  reset_drawing_state();
  cleardevice();
  if (graphdriver != nullptr) *graphdriver = USER_DRIVER_NUMBER;
  if (graphmode != nullptr) *graphmode = mode == SVGA256_MODE_640X480 ? mode : SVGA256_MODE_640X480;
  set_graph_result(grOk);
}

// Answers the result of the last graphics call that reported one and clears it.
int graphresult() {
  const int result = last_result;
  last_result = grOk;
  return result;
}

const char* grapherrormsg(int errorcode) {
  for (const error_text& entry : ERROR_TEXTS)
    if (entry.code == errorcode) return entry.text;
  return "Graphics error";
}

void closegraph() { leave_graphics_mode(); }
void restorecrtmode() { leave_graphics_mode(); }

int getmaxx() { return SCREEN_WIDTH - 1; }
int getmaxy() { return SCREEN_HEIGHT - 1; }

void cleardevice() {
  std::memset(video_memory().pixels, 0, sizeof video_memory().pixels);
  video_memory().changed = whole_screen_area();
}
