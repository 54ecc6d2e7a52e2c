// The window's desktop helpers on Windows: which adapter draws, and there is no X to help.
#include <windows.h>
// After windows.h, whose types it uses.
#include <dxgi.h>

#include "backends/sdl/sdl_backend.h"

namespace {

// The adapter of Windows' own software rasteriser (WARP), shown as "Microsoft Basic Render
// Driver" where no GPU has a driver.
constexpr UINT MICROSOFT_VENDOR_ID = 0x1414;
constexpr UINT BASIC_RENDER_DRIVER_DEVICE_ID = 0x008C;

// Whether the adapter that drives the window's display is a software one, as DXGI describes it.
// dxgi.dll is loaded only for this question, so that the program imports no more than before.
bool display_adapter_is_software(SDL_Window* window) {
  int adapter_index = 0, output_index = 0;
  if (!SDL_DXGIGetOutputInfo(SDL_GetWindowDisplayIndex(window), &adapter_index, &output_index))
    return false;
  const HMODULE dxgi = LoadLibraryW(L"dxgi.dll");
  if (dxgi == nullptr) return false;
  using create_factory_function = HRESULT(WINAPI*)(REFIID, void**);
  const auto create_factory = reinterpret_cast<create_factory_function>(
      reinterpret_cast<void*>(GetProcAddress(dxgi, "CreateDXGIFactory1")));
  bool software = false;
  IDXGIFactory1* factory = nullptr;
  if (create_factory != nullptr &&
      SUCCEEDED(create_factory(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(&factory)))) {
    IDXGIAdapter1* adapter = nullptr;
    if (SUCCEEDED(factory->EnumAdapters1(static_cast<UINT>(adapter_index), &adapter))) {
      DXGI_ADAPTER_DESC1 description{};
      if (SUCCEEDED(adapter->GetDesc1(&description)))
        software = (description.Flags & DXGI_ADAPTER_FLAG_SOFTWARE) != 0 ||
                   (description.VendorId == MICROSOFT_VENDOR_ID &&
                    description.DeviceId == BASIC_RENDER_DRIVER_DEVICE_ID);
      adapter->Release();
    }
    factory->Release();
  }
  FreeLibrary(dxgi);
  return software;
}

// Whether the desktop's OpenGL rasterises on the CPU, asked of a context on a hidden window of
// its own. Where Direct3D is carried out through OpenGL, as Wine does, the adapter DXGI names is
// a stand-in that says nothing of the GPU; OpenGL names the rasteriser that does the work.
bool desktop_opengl_rasterises_on_cpu() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (probe == nullptr) return false;
  bool on_cpu = false;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    on_cpu = current_opengl_rasterises_on_cpu();
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return on_cpu;
}

}  // namespace

// Windows has one desktop, always there.
const std::vector<sdl_desktop_driver>& sdl_desktop_drivers() {
  static const std::vector<sdl_desktop_driver> drivers = {{nullptr, "windows"}};
  return drivers;
}

// Direct3D on an OpenGL that rasterises on the CPU, or on Windows' software adapter, spends many
// times what the window's own pixels cost on every frame of this window. OpenGL is asked first:
// under Wine, DXGI's first use starts all of Direct3D on OpenGL, half a second, where the
// context alone takes a tenth of that.
bool sdl_display_renders_without_gpu(SDL_Window* window) {
  return desktop_opengl_rasterises_on_cpu() || display_adapter_is_software(window);
}

// Windows' desktop always answers the request for fullscreen: the window needs no help there.
void sdl_place_window_over_display(SDL_Window*) {}
