#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "gfx/failure_line.h"
#include "gfx/graphics.h"
#include "gfx/mouse_device.h"
#include "gfx/sdl/sdl_backend.h"

namespace {

// Room left on the desktop for the window's frame and title bar when choosing the scale.
constexpr int WINDOW_FRAME_ALLOWANCE_PX = 40;
constexpr double DEFAULT_REFRESH_HZ = 60.0;

struct window_state {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_PixelFormat* texture_format = nullptr;
  bool fullscreen = false;
  int windowed_width = 0, windowed_height = 0;  // the window's size before fullscreen
  double refresh_period_ms = 1000.0 / DEFAULT_REFRESH_HZ;
};
window_state shown;
window_settings wanted;

int largest_integer_scale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  const int scale = std::min(usable.w / SCREEN_WIDTH,
                             (usable.h - WINDOW_FRAME_ALLOWANCE_PX) / SCREEN_HEIGHT);
  return std::max(scale, 1);
}

// An OpenGL that rasterises on the CPU (a desktop without a GPU, a virtual X server) spends
// 10 to 25 ms on every frame of this window, where the plain software renderer blitting into the
// window's own shared-memory framebuffer spends 2 to 4; a real GPU is faster than both.
bool draws_with_software_opengl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (std::string_view(info.name).substr(0, 6) != "opengl") return false;
  using gl_get_string_function = const unsigned char* (*)(unsigned name);
  const auto gl_get_string =
      reinterpret_cast<gl_get_string_function>(SDL_GL_GetProcAddress("glGetString"));
  if (gl_get_string == nullptr) return false;
  constexpr unsigned GL_RENDERER_NAME = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(gl_get_string(GL_RENDERER_NAME));
  if (name == nullptr) return false;
  const std::string_view gl_renderer(name);
  for (const std::string_view software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (gl_renderer.find(software) != std::string_view::npos) return true;
  return false;
}

// The GPU when there is one worth the name, else the software renderer. A renderer named in
// SDL_RENDER_DRIVER is taken as it is.
SDL_Renderer* create_renderer(SDL_Window* window) {
  if (std::getenv("SDL_RENDER_DRIVER") != nullptr) return SDL_CreateRenderer(window, -1, 0);
  if (!sdl_display_renders_without_gpu(window)) {
    SDL_Renderer* accelerated = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (accelerated != nullptr && !draws_with_software_opengl(accelerated)) return accelerated;
    if (accelerated != nullptr) SDL_DestroyRenderer(accelerated);
  }
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// The texture takes the window's own pixel format when that is a plain 32-bit one, so that
// neither the upload nor the blit converts.
Uint32 texture_pixel_format(SDL_Window* window) {
  const Uint32 format = SDL_GetWindowPixelFormat(window);
  if (format != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_FOURCC(format) &&
      SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_INDEXED(format))
    return format;
  return SDL_PIXELFORMAT_ARGB8888;
}

double refresh_period_of(SDL_Window* window) {
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0)
    return 1000.0 / mode.refresh_rate;
  return 1000.0 / DEFAULT_REFRESH_HZ;
}

// The picture takes the largest integer scale that fits; a window smaller than the screen (a
// window manager that ignores the minimum size, a bare X server told to resize it) shows the
// whole picture scaled down rather than a cut-out of its middle.
void fit_picture_to_window() {
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(shown.renderer, &width, &height) != 0) return;
  const SDL_bool integer_scale =
      width >= SCREEN_WIDTH && height >= SCREEN_HEIGHT ? SDL_TRUE : SDL_FALSE;
  if (SDL_RenderGetIntegerScale(shown.renderer) != integer_scale)
    SDL_RenderSetIntegerScale(shown.renderer, integer_scale);
}

void render_texture() {
  fit_picture_to_window();
  SDL_SetRenderDrawColor(shown.renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(shown.renderer);
  SDL_RenderCopy(shown.renderer, shown.texture, nullptr, nullptr);
  SDL_RenderPresent(shown.renderer);
}

// The desktop's display, through the driver of the display the environment names: X when
// DISPLAY is set, Wayland when WAYLAND_DISPLAY is. SDL's offscreen and dummy drivers, which it
// would fall back to, open a window nobody sees, and the program would wait for ever for a key
// nobody can type: they, like any other driver, serve only a user (or a test) who names one in
// SDL_VIDEODRIVER. False, with the reason noted, when no display opens.
bool open_display() {
  const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (named != nullptr && *named != '\0') {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    note_failure("display", std::string("no display could be opened: ") + SDL_GetError());
    return false;
  }
  std::string reasons;
  for (const auto& [variable, driver] :
       {std::pair{"DISPLAY", "x11"}, std::pair{"WAYLAND_DISPLAY", "wayland"}}) {
    const char* display = std::getenv(variable);
    if (display == nullptr || *display == '\0') continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    const bool opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    if (opened) return true;
    reasons += std::string(reasons.empty() ? "" : "; ") + variable + "=" + display + ": " +
               SDL_GetError();
  }
  note_failure("display", "no display could be opened: " +
                              (reasons.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set"
                                               : reasons));
  return false;
}

bool video_driver_has_mouse() {
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  return driver != "dummy" && driver != "offscreen";
}

}  // namespace

bool sdl_window_open() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // our own handlers make SIGINT a quit request
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (!open_display()) return false;
  SDL_EnableScreenSaver();

  const int scale = wanted.scale > 0 ? wanted.scale : largest_integer_scale();
  shown.window = SDL_CreateWindow(wanted.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (shown.window != nullptr) shown.renderer = create_renderer(shown.window);
  if (shown.renderer != nullptr) {
    const Uint32 format = texture_pixel_format(shown.window);
    shown.texture = SDL_CreateTexture(shown.renderer, format, SDL_TEXTUREACCESS_STREAMING,
                                      SCREEN_WIDTH, SCREEN_HEIGHT);
    shown.texture_format = SDL_AllocFormat(format);
  }
  if (shown.texture == nullptr || shown.texture_format == nullptr) {
    note_failure("display", std::string("no window could be opened: ") + SDL_GetError());
    sdl_window_close();
    return false;
  }
  SDL_RenderSetLogicalSize(shown.renderer, SCREEN_WIDTH, SCREEN_HEIGHT);
  SDL_RenderSetIntegerScale(shown.renderer, SDL_TRUE);
  SDL_SetWindowMinimumSize(shown.window, SCREEN_WIDTH, SCREEN_HEIGHT);
  shown.refresh_period_ms = refresh_period_of(shown.window);
  shown.fullscreen = false;
  // The program draws its own pointer, or asks the driver for one that is drawn into the frame:
  // the desktop's own would be a second pointer over the window.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_ShowWindow(shown.window);
  SDL_StartTextInput();
  mouse_device_attach(video_driver_has_mouse());
  if (wanted.fullscreen) sdl_window_toggle_fullscreen();
  return true;
}

void sdl_use_window_settings(const window_settings& settings) { wanted = settings; }

void sdl_window_close() {
  if (shown.texture_format != nullptr) SDL_FreeFormat(shown.texture_format);
  if (shown.texture != nullptr) SDL_DestroyTexture(shown.texture);
  if (shown.renderer != nullptr) SDL_DestroyRenderer(shown.renderer);
  if (shown.window != nullptr) {
    SDL_ShowCursor(SDL_ENABLE);
    SDL_DestroyWindow(shown.window);
  }
  shown = window_state{};
  mouse_device_attach(false);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool sdl_window_is_open() { return shown.window != nullptr; }
SDL_Window* sdl_window_handle() { return shown.window; }

void sdl_window_present(const uint8_t* pixels, const uint8_t* dac) {
  if (!sdl_window_is_open()) return;
  Uint32 colour_of_index[256];
  for (int i = 0; i < 256; ++i)
    colour_of_index[i] = SDL_MapRGB(shown.texture_format, dac_component_to_8bit(dac[3 * i]),
                                    dac_component_to_8bit(dac[3 * i + 1]),
                                    dac_component_to_8bit(dac[3 * i + 2]));
  void* texels = nullptr;
  int pitch_bytes = 0;
  if (SDL_LockTexture(shown.texture, nullptr, &texels, &pitch_bytes) != 0) return;
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    const uint8_t* source = pixels + y * SCREEN_WIDTH;
    auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(texels) + y * pitch_bytes);
    for (int x = 0; x < SCREEN_WIDTH; ++x) row[x] = colour_of_index[source[x]];
  }
  SDL_UnlockTexture(shown.texture);
  render_texture();
}

void sdl_window_redraw() {
  if (sdl_window_is_open()) render_texture();
}

// Desktop fullscreen: the window covers the display at the display's own mode, which is never
// changed, and the letterbox keeps the picture whole.
void sdl_window_toggle_fullscreen() {
  if (!sdl_window_is_open()) return;
  shown.fullscreen = !shown.fullscreen;
  if (shown.fullscreen) {
    SDL_GetWindowSize(shown.window, &shown.windowed_width, &shown.windowed_height);
    SDL_SetWindowFullscreen(shown.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    sdl_place_window_over_display(shown.window);
  } else {
    SDL_SetWindowFullscreen(shown.window, 0);
    // Where nothing made the window cover the display (no window manager, or one without a
    // fullscreen state), nothing sends its old size back either: it is set again, so that the
    // picture fits the window.
    SDL_SetWindowSize(shown.window, shown.windowed_width, shown.windowed_height);
  }
  render_texture();
}

double sdl_refresh_period_ms() { return shown.refresh_period_ms; }

const char* sdl_renderer_name() {
  SDL_RendererInfo info;
  if (shown.renderer == nullptr || SDL_GetRendererInfo(shown.renderer, &info) != 0) return "none";
  return info.name;
}
