// The real window under a private X server: after random sequences of drawing, fades and cursor
// moves, what the X server holds in the window (read back from it) is exactly the screen through
// the DAC, scaled, at scales 1, 2 and 3, on both ways of drawing (the window's own pixels, and a
// texture the GPU scales); and after a resize the window is whole again.
#include <gtest/gtest.h>
// After the test framework: the X headers define macros such as None and Bool.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "machine/backend.h"
#include "backends/headless/headless.h"
#include "backends/sdl/sdl_backend.h"
#include "tests/support/graphics_mode.h"
#include "tests/support/random_drawing.h"
#include "tests/support/virtual_display.h"

// The window runs in this process, and the X libraries and the OpenGL driver (unloaded before
// the leak check, so its allocations cannot even be named in scripts/lsan.supp) keep caches to
// the end that the leak checker would count as ours; the address checks stay on. Read only by
// the sanitizer build.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// The window's pixels as the X server holds them, 0xFFRRGGBB, read with the connection SDL
// draws through, so that everything it sent is in.
class x_window_reader {
 public:
  x_window_reader() : xlib_(::dlopen("libX11.so.6", RTLD_NOW)) {
    if (xlib_ == nullptr) return;
    get_image_ = reinterpret_cast<decltype(get_image_)>(::dlsym(xlib_, "XGetImage"));
    sync_ = reinterpret_cast<decltype(sync_)>(::dlsym(xlib_, "XSync"));
    get_geometry_ = reinterpret_cast<decltype(get_geometry_)>(::dlsym(xlib_, "XGetGeometry"));
  }
  ~x_window_reader() {
    if (xlib_ != nullptr) ::dlclose(xlib_);
  }
  x_window_reader(const x_window_reader&) = delete;
  x_window_reader& operator=(const x_window_reader&) = delete;
  bool usable() const {
    return get_image_ != nullptr && sync_ != nullptr && get_geometry_ != nullptr;
  }

  // Empty while the X window has another size.
  std::vector<uint32_t> pixels(int width, int height) const {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(sdl_window_handle(), &wm) || wm.subsystem != SDL_SYSWM_X11) return {};
    sync_(wm.info.x11.display, False);
    Window root = 0;
    int x_at = 0, y_at = 0;
    unsigned shown_width = 0, shown_height = 0, border = 0, depth = 0;
    if (!get_geometry_(wm.info.x11.display, wm.info.x11.window, &root, &x_at, &y_at, &shown_width,
                       &shown_height, &border, &depth) ||
        shown_width != static_cast<unsigned>(width) ||
        shown_height != static_cast<unsigned>(height))
      return {};
    XImage* image =
        get_image_(wm.info.x11.display, wm.info.x11.window, 0, 0, static_cast<unsigned>(width),
                   static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<uint32_t> argb;
    if (image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->blue_mask == 0xFF) {
      argb.resize(static_cast<std::size_t>(width) * height);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          argb[static_cast<std::size_t>(y) * width + x] =
              0xFF000000u |
              (*reinterpret_cast<const uint32_t*>(image->data + y * image->bytes_per_line + 4 * x) &
               0xFFFFFFu);
    }
    XDestroyImage(image);
    return argb;
  }

 private:
  void* xlib_;
  XImage* (*get_image_)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long,
                        int) = nullptr;
  int (*sync_)(Display*, Bool) = nullptr;
  Status (*get_geometry_)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*,
                          unsigned*) = nullptr;
};

// The window a 640 x 480 picture at `scale` shows in a window of `width` x `height`: centred,
// black around.
std::vector<uint32_t> letterboxed(const std::vector<uint32_t>& picture, int scale, int width,
                                  int height) {
  std::vector<uint32_t> window(static_cast<std::size_t>(width) * height, 0xFF000000u);
  const int picture_width = 640 * scale, picture_height = 480 * scale;
  const int left = (width - picture_width) / 2, top = (height - picture_height) / 2;
  for (int y = 0; y < picture_height; ++y)
    for (int x = 0; x < picture_width; ++x)
      window[static_cast<std::size_t>(top + y) * width + left + x] =
          picture[static_cast<std::size_t>(y) * picture_width + x];
  return window;
}

struct window_case {
  const char* drawing;  // SDL_RENDER_DRIVER: "software" is the window's own pixels
  int scale;
};

class RealWindowPicture : public ::testing::TestWithParam<window_case> {
 protected:
  void SetUp() override {
    const auto xvfb = test_support::find_program("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    // Room for the resized window at scale 3 on the screen, where X can read it back.
    display_.emplace(*xvfb, "2400x1800x24");
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
    ASSERT_TRUE(reader_.usable()) << "no X library to read the window with";
    ::setenv("DISPLAY", display_->name().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_RENDER_DRIVER", GetParam().drawing, 1);
    headless::reset();
    window_settings settings;
    settings.scale = GetParam().scale;
    sdl_use_window_settings(settings);
    use_backend(sdl_back_end());
    ASSERT_EQ(enter_graphics_mode(), grOk) << SDL_GetError();
    if (std::string(GetParam().drawing) == "opengl" && std::string(sdl_renderer_name()) != "opengl")
      GTEST_SKIP() << "no OpenGL renderer on this X server";
  }
  void TearDown() override {
    closegraph();
    sdl_use_window_settings(window_settings{});
    headless::reset();
    ::unsetenv("SDL_RENDER_DRIVER");
    ::unsetenv("SDL_VIDEODRIVER");
  }

  // Waits, as the program's idle wait does (taking the desktop's events, presenting what
  // changed), until the window holds the screen through the DAC at `scale` in a window of
  // `width` x `height`, or a while has passed; the X server takes the pixels in its own time.
  bool window_shows_the_screen(int scale, int width, int height) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
      const auto expected = letterboxed(test_support::full_redraw(scale), scale, width, height);
      if (reader_.pixels(width, height) == expected) return true;
      if (std::chrono::steady_clock::now() > give_up) return false;
      sdl_back_end().pump_events(5);
      present_if_changed();
    }
  }

  std::optional<test_support::virtual_display> display_;
  x_window_reader reader_;
};

// Every tenth step presents and compares; the steps between present by themselves now and then.
TEST_P(RealWindowPicture, ShowsExactlyTheScreenAfterAnySequenceAndAfterAResize) {
  const int scale = GetParam().scale;
  const int width = 640 * scale, height = 480 * scale;
  std::mt19937 random(7u + static_cast<unsigned>(scale));
  int compared = 0;
  for (int step = 0; step < 200; ++step) {
    test_support::random_drawing_step(random);
    if (step % 10 != 9) continue;
    present_before_refresh();
    ASSERT_TRUE(window_shows_the_screen(scale, width, height))
        << GetParam().drawing << " at scale " << scale << ", step " << step;
    ++compared;
  }
  EXPECT_GT(compared, 0);

  const int resized_width = width + 100, resized_height = height + 60;
  SDL_SetWindowSize(sdl_window_handle(), resized_width, resized_height);
  EXPECT_TRUE(window_shows_the_screen(scale, resized_width, resized_height))
      << GetParam().drawing << " at scale " << scale << " after a resize";
}

INSTANTIATE_TEST_SUITE_P(DrawingsAndScales, RealWindowPicture,
                         ::testing::Values(window_case{"software", 1}, window_case{"software", 2},
                                           window_case{"software", 3}, window_case{"opengl", 1},
                                           window_case{"opengl", 2}, window_case{"opengl", 3}),
                         [](const ::testing::TestParamInfo<window_case>& tested) {
                           return std::string(tested.param.drawing == std::string("software")
                                                  ? "WindowPixels"
                                                  : "Gpu") +
                                  "Scale" + std::to_string(tested.param.scale);
                         });

}  // namespace
