// The back end for people: an SDL2 window showing the screen through the DAC, the desktop's
// keyboard and mouse, and the speaker as a square wave on the sound card.
#pragma once

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

#include "machine/backend.h"
#include "backends/backend_choice.h"
#include "machine/keyboard/keys.h"

const backend& sdl_back_end();

// --- The window (sdl_window.cpp) ---------------------------------------------------------------
// The scale, fullscreen and title the next open takes.
void sdl_use_window_settings(const window_settings& settings);
bool sdl_window_open();
void sdl_window_close();
bool sdl_window_is_open();
SDL_Window* sdl_window_handle();
void sdl_window_present(const uint8_t* pixels, const uint8_t* dac, const changed_area& changed);
// Shows the last presented frame again, after the desktop uncovered or resized the window.
void sdl_window_redraw();
void sdl_window_toggle_fullscreen();
// The screen pixel under a point of the window; the letterbox is held to the picture's edges.
void sdl_window_screen_point(int window_x, int window_y, int* x, int* y);
// One refresh of the display the window is on, in milliseconds.
double sdl_refresh_period_ms();
// What draws the window: a GPU renderer's name ("opengl", ...) or "window surface".
const char* sdl_renderer_name();
// True when the current OpenGL context's renderer is one that rasterises on the CPU (Mesa's
// llvmpipe, softpipe, swrast).
bool current_opengl_rasterises_on_cpu();

// --- The desktop's own ways (desktop_display_posix.cpp, desktop_display_windows.cpp) ---------
// A video driver of SDL for the desktop, tried when `variable` is set in the environment (null:
// always).
struct sdl_desktop_driver {
  const char* variable;
  const char* driver;
};
const std::vector<sdl_desktop_driver>& sdl_desktop_drivers();
// True when the display's GPU renderer would rasterise on the CPU: an X server that offers only
// such an OpenGL, Windows' software adapter, a Direct3D carried out through such an OpenGL.
bool sdl_display_renders_without_gpu(SDL_Window* window);
// Lays a fullscreen window over its display when no window manager did.
void sdl_place_window_over_display(SDL_Window* window);

// --- The refresh wait's sleep (refresh_sleep_posix.cpp, refresh_sleep_windows.cpp) -----------
// Returns once `until` has passed, and soon after it.
void sdl_sleep_until(std::chrono::steady_clock::time_point until);

// --- Desktop events (sdl_events.cpp) -------------------------------------------------------------
void sdl_pump_events(int timeout_ms);
// One event, as the window would get it; for the tests of the translation.
void sdl_handle_event(const SDL_Event& event);
// The key meant by a key event: the layout's letter or digit when it has one, else the key's place.
desktop_key sdl_desktop_key(const SDL_Keysym& keysym);
uint8_t sdl_desktop_modifiers(uint16_t sdl_modifiers);

// --- The speaker (sdl_audio.cpp) -----------------------------------------------------------------
void sdl_tone(unsigned hz);
void sdl_audio_close();
// Keeps the sound library's own complaints about a missing sound card off standard error
// (sound_library_messages_*.cpp).
void quiet_sound_library_messages();

// --- Fatal failures (failure_box_posix.cpp, failure_box_windows.cpp) ---------------------------
// A Windows program has no text screen of its own: a failure that ends it is told in a message
// box over the window, whose OK the failure waits for. On POSIX desktops it waits for a key on
// the screen and the terminal, as the old machine's did: false.
bool sdl_show_failure(const char* utf8_text);

// --- Quit signals (quit_signals_posix.cpp, quit_signals_windows.cpp) ---------------------------
// SIGINT and SIGTERM, or Ctrl+C and closing the console, become quit requests, so the program
// ends in order.
void install_quit_signal_handlers();
