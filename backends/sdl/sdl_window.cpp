// The SDL window: where the picture lies in it, and how each present's changed rectangles reach
// it, through the window's own pixels or through a texture the GPU scales.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "machine/failure_line.h"
#include "backends/frame_scaling.h"
#include "machine/graphics/graphics.h"
#include "machine/mouse/mouse_device.h"
#include "backends/sdl/sdl_backend.h"
#include "backends/sdl/window_icon.h"

namespace {

// Room left on the desktop for the window's frame and title bar when choosing the scale.
constexpr int WINDOW_FRAME_ALLOWANCE_PX = 40;
constexpr double DEFAULT_REFRESH_HZ = 60.0;
constexpr uint32_t LETTERBOX_ARGB = 0xFF000000u;
// The window's class on X (and its application id on Wayland) is the name of the desktop entry
// that starts it, org.kolmi.kolmi.desktop, so that a dock shows the window under its launcher.
// SDL would take the program's file name; a class the user sets in the environment still wins.
constexpr const char* DESKTOP_ENTRY_ID = "org.kolmi.kolmi";

// Without a GPU worth the name the picture is written straight into the window's own pixels
// (the X server's shared memory), and only the changed rectangles are sent; with one, the changed
// rectangles are uploaded into a 640 x 480 texture that the GPU scales into the window.
struct window_state {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;  // the GPU's; none on the window-surface path
  SDL_Texture* texture = nullptr;
  // The picture in 0xAARRGGBB when the window's own pixels have another format; blitted over.
  SDL_Surface* argb_copy = nullptr;
  // The size of the window's pixels last drawn; another size means the picture was lost.
  int surface_width = 0, surface_height = 0;
  // The frame last presented and its DAC, to draw the window again after the desktop lost it.
  uint8_t frame[SCREEN_HEIGHT][SCREEN_WIDTH]{};
  uint8_t dac[768]{};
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
  return std::string_view(info.name).substr(0, 6) == "opengl" && current_opengl_rasterises_on_cpu();
}

// The GPU's renderer when there is one worth the name; none (the window-surface path) for an
// OpenGL that rasterises on the CPU. A renderer named in SDL_RENDER_DRIVER is taken as it is,
// "software" meaning the window surface.
SDL_Renderer* create_gpu_renderer(SDL_Window* window) {
  if (const char* named = std::getenv("SDL_RENDER_DRIVER")) {
    if (std::string_view(named) == "software") return nullptr;
    return SDL_CreateRenderer(window, -1, 0);
  }
  if (sdl_display_renders_without_gpu(window)) return nullptr;
  SDL_Renderer* accelerated = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (accelerated != nullptr && draws_with_software_opengl(accelerated)) {
    SDL_DestroyRenderer(accelerated);
    return nullptr;
  }
  return accelerated;
}

double refresh_period_of(SDL_Window* window) {
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0)
    return 1000.0 / mode.refresh_rate;
  return 1000.0 / DEFAULT_REFRESH_HZ;
}

// Window pixels in the layout of the colours dac_to_argb makes need no conversion.
bool is_argb_layout(const SDL_PixelFormat* format) {
  return format->BytesPerPixel == 4 && format->Rmask == 0x00FF0000u &&
         format->Gmask == 0x0000FF00u && format->Bmask == 0x000000FFu;
}

void copy_changed_rects(const uint8_t* pixels, const changed_area& changed) {
  for (int i = 0; i < changed.count; ++i) {
    const pixel_rect& r = changed.rects[i];
    for (int y = r.y; y < r.y + r.height; ++y)
      std::memcpy(&shown.frame[y][r.x], pixels + y * SCREEN_WIDTH + r.x,
                  static_cast<std::size_t>(r.width));
  }
}

window_pixels pixels_of(SDL_Surface* surface) {
  return {static_cast<uint32_t*>(surface->pixels), surface->pitch / 4,
          {0, 0, surface->w, surface->h}};
}

// The 32-bit surface the picture is drawn into: the window's own, or the ARGB copy of its size.
SDL_Surface* drawing_surface(SDL_Surface* window_surface) {
  if (is_argb_layout(window_surface->format)) return window_surface;
  if (shown.argb_copy != nullptr &&
      (shown.argb_copy->w != window_surface->w || shown.argb_copy->h != window_surface->h)) {
    SDL_FreeSurface(shown.argb_copy);
    shown.argb_copy = nullptr;
  }
  if (shown.argb_copy == nullptr)
    shown.argb_copy = SDL_CreateRGBSurfaceWithFormat(0, window_surface->w, window_surface->h, 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
  return shown.argb_copy;
}

// Draws the changed rectangles into the window's pixels and sends only those to the desktop; a
// window whose pixels were lost or resized gets the whole picture and its letterbox.
void present_to_window_surface(const changed_area& changed, const uint32_t* colours) {
  SDL_Surface* window_surface = SDL_GetWindowSurface(shown.window);
  if (window_surface == nullptr) return;
  SDL_Surface* target = drawing_surface(window_surface);
  if (target == nullptr) return;
  const picture_placement placement = place_picture(window_surface->w, window_surface->h);
  const bool whole = window_surface->w != shown.surface_width ||
                     window_surface->h != shown.surface_height || target != window_surface;
  SDL_Rect sent[MAX_CHANGED_RECTS];
  int sent_count = 0;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  const window_pixels all = pixels_of(target);
  if (whole) {
    fill_letterbox(placement, LETTERBOX_ARGB, all);
    draw_scaled(&shown.frame[0][0], colours, WHOLE_SCREEN, placement, all);
    sent[sent_count++] = {0, 0, window_surface->w, window_surface->h};
  } else {
    for (int i = 0; i < changed.count; ++i) {
      const pixel_rect r = window_rect_of(placement, changed.rects[i]);
      draw_scaled(&shown.frame[0][0], colours, changed.rects[i], placement, all);
      sent[sent_count++] = {r.x, r.y, r.width, r.height};
    }
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  for (int i = 0; target != window_surface && i < sent_count; ++i)
    SDL_BlitSurface(target, &sent[i], window_surface, &sent[i]);
  shown.surface_width = window_surface->w;
  shown.surface_height = window_surface->h;
  SDL_UpdateWindowSurfaceRects(shown.window, sent, sent_count);
}

// The GPU keeps the whole texture: only the changed rectangles are uploaded, and it scales the
// texture into the window every frame, which costs it next to nothing.
void upload_changed_rects(const changed_area& changed, const uint32_t* colours) {
  constexpr picture_placement texture_itself{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
  for (int i = 0; i < changed.count; ++i) {
    const pixel_rect& r = changed.rects[i];
    const SDL_Rect locked{r.x, r.y, r.width, r.height};
    void* texels = nullptr;
    int pitch_bytes = 0;
    if (SDL_LockTexture(shown.texture, &locked, &texels, &pitch_bytes) != 0) continue;
    draw_scaled(&shown.frame[0][0], colours, r, texture_itself,
                {static_cast<uint32_t*>(texels), pitch_bytes / 4, r});
    SDL_UnlockTexture(shown.texture);
  }
}

void render_texture() {
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(shown.renderer, &width, &height) != 0) return;
  const picture_placement placement = place_picture(width, height);
  const SDL_Rect picture{placement.x, placement.y, placement.width, placement.height};
  SDL_SetRenderDrawColor(shown.renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(shown.renderer);
  SDL_RenderCopy(shown.renderer, shown.texture, nullptr, &picture);
  SDL_RenderPresent(shown.renderer);
}

void show_frame(const changed_area& changed) {
  uint32_t colours[256];
  dac_to_argb(shown.dac, colours);
  if (shown.renderer == nullptr) {
    present_to_window_surface(changed, colours);
    return;
  }
  upload_changed_rects(changed, colours);
  render_texture();
}

// After a resize, an uncovering or a change of fullscreen the window's pixels are the desktop's
// to keep or lose: the whole picture is drawn again.
void show_whole_frame_again() {
  shown.surface_width = shown.surface_height = 0;
  show_frame(whole_screen_area());
}

// The desktop's display, through the driver of the display the system and the environment name
// (X when DISPLAY is set, Wayland when WAYLAND_DISPLAY is; Windows' own). SDL's offscreen and dummy drivers, which it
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
  std::string reasons, unset;
  for (const sdl_desktop_driver& desktop : sdl_desktop_drivers()) {
    const char* display = desktop.variable == nullptr ? "" : std::getenv(desktop.variable);
    if (display == nullptr || (desktop.variable != nullptr && *display == '\0')) {
      unset += std::string(unset.empty() ? "" : " nor ") + desktop.variable;
      continue;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, desktop.driver);
    const bool opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    if (opened) return true;
    reasons += std::string(reasons.empty() ? "" : "; ") +
               (desktop.variable == nullptr ? desktop.driver
                                            : std::string(desktop.variable) + "=" + display) +
               ": " + SDL_GetError();
  }
  note_failure("display", "no display could be opened: " +
                              (reasons.empty() ? "neither " + unset + " is set" : reasons));
  return false;
}

// The desktop icon's picture, for the title bar and the task bar.
void show_window_icon(SDL_Window* window) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(window_icon_argb), WINDOW_ICON_SIDE, WINDOW_ICON_SIDE, 32,
      WINDOW_ICON_SIDE * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

bool video_driver_has_mouse() {
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  return driver != "dummy" && driver != "offscreen";
}

}  // namespace

bool current_opengl_rasterises_on_cpu() {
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

bool sdl_window_open() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // our own handlers make SIGINT a quit request
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", DESKTOP_ENTRY_ID, 0);
  if (!open_display()) return false;
  SDL_EnableScreenSaver();

  const int scale = wanted.scale > 0 ? wanted.scale : largest_integer_scale();
  shown.window = SDL_CreateWindow(wanted.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (shown.window != nullptr) {
    show_window_icon(shown.window);
    shown.renderer = create_gpu_renderer(shown.window);
  }
  if (shown.renderer != nullptr)
    shown.texture = SDL_CreateTexture(shown.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH, SCREEN_HEIGHT);
  const bool drawable = shown.renderer != nullptr ? shown.texture != nullptr
                                                  : SDL_GetWindowSurface(shown.window) != nullptr;
  if (shown.window == nullptr || !drawable) {
    note_failure("display", std::string("no window could be opened: ") + SDL_GetError());
    sdl_window_close();
    return false;
  }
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
  if (shown.argb_copy != nullptr) SDL_FreeSurface(shown.argb_copy);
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

void sdl_window_present(const uint8_t* pixels, const uint8_t* dac, const changed_area& changed) {
  if (!sdl_window_is_open()) return;
  copy_changed_rects(pixels, changed);
  std::memcpy(shown.dac, dac, sizeof shown.dac);
  show_frame(changed);
}

void sdl_window_redraw() {
  if (sdl_window_is_open()) show_whole_frame_again();
}

void sdl_window_screen_point(int window_x, int window_y, int* x, int* y) {
  int width = SCREEN_WIDTH, height = SCREEN_HEIGHT;
  if (sdl_window_is_open()) SDL_GetWindowSize(shown.window, &width, &height);
  screen_point_of(place_picture(width, height), window_x, window_y, x, y);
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
  show_whole_frame_again();
}

double sdl_refresh_period_ms() { return shown.refresh_period_ms; }

const char* sdl_renderer_name() {
  SDL_RendererInfo info;
  if (!sdl_window_is_open()) return "none";
  if (shown.renderer == nullptr) return "window surface";
  if (SDL_GetRendererInfo(shown.renderer, &info) != 0) return "none";
  return info.name;
}
