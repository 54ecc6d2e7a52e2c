// The speaker as a square wave on the sound card, opened at the first tone.
#include <atomic>

#include "backends/sdl/sdl_backend.h"

namespace {

constexpr int SAMPLE_RATE_HZ = 48000;
constexpr Uint16 FRAMES_PER_CALLBACK = 512;  // about 11 ms: a 50 ms beep stays a beep
constexpr Sint16 AMPLITUDE = 4000;           // a speaker's beep, not a full-scale one

SDL_AudioDeviceID device = 0;
bool audio_tried = false;
int sample_rate_hz = SAMPLE_RATE_HZ;
std::atomic<unsigned> speaker_hz{0};
double phase = 0.0;  // in cycles; the audio callback's own

void fill_with_square_wave(void*, Uint8* stream, int length_bytes) {
  auto* samples = reinterpret_cast<Sint16*>(stream);
  const int count = length_bytes / static_cast<int>(sizeof(Sint16));
  const unsigned hz = speaker_hz.load(std::memory_order_relaxed);
  const double step = static_cast<double>(hz) / sample_rate_hz;
  for (int i = 0; i < count; ++i) {
    if (hz == 0) {
      samples[i] = 0;
      continue;
    }
    phase += step;
    if (phase >= 1.0) phase -= 1.0;
    samples[i] = phase < 0.5 ? AMPLITUDE : static_cast<Sint16>(-AMPLITUDE);
  }
}

// The sound card is opened at the first tone, so that a program that never beeps never
// touches it; a machine without one stays silent.
void open_speaker() {
  audio_tried = true;
  quiet_sound_library_messages();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec wanted{};
  wanted.freq = SAMPLE_RATE_HZ;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = FRAMES_PER_CALLBACK;
  wanted.callback = fill_with_square_wave;
  SDL_AudioSpec obtained{};
  device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  sample_rate_hz = obtained.freq;
  SDL_PauseAudioDevice(device, 0);
}

}  // namespace

void sdl_tone(unsigned hz) {
  speaker_hz.store(hz, std::memory_order_relaxed);
  if (hz != 0 && !audio_tried) open_speaker();
}

void sdl_audio_close() {
  speaker_hz.store(0, std::memory_order_relaxed);
  if (device != 0) {
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  device = 0;
  audio_tried = false;
}
