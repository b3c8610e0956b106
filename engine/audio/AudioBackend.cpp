/*
 * Holds the backend in use and a silent one that only does sums on the clock. Play stores a start
 * time in the source's own playback state, and IsPlaying and Time work out the rest from the time
 * elapsed since. The silent backend therefore needs no frame hook and keeps no list of sources.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Modules.h"
#include "engine/audio/AudioSource.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
HeadlessAudioBackend g_headless;
AudioBackend* g_current = &g_headless;

double Now() { return engine::Time::unscaledTimeAsDouble(); }
double Elapsed(const AudioSource& s) { return Now() - s.playback().startedAt; }
}  // namespace

AudioBackend& AudioBackend::Current() { return *g_current; }
// The pointer is not owned; the sources of the previous backend are neither stopped nor moved
// over.
void AudioBackend::Install(AudioBackend* backend) { g_current = backend ? backend : &g_headless; }

void HeadlessAudioBackend::Play(AudioSource& s) {
  s.playback().playing = true;
  s.playback().startedAt = Now();
}

void HeadlessAudioBackend::Stop(AudioSource& s) { s.playback().playing = false; }

// The playing flag stays set when a clip runs out, so the end is found from the elapsed time. A
// missing or zero-length clip never counts as playing, even when looping.
bool HeadlessAudioBackend::IsPlaying(const AudioSource& s) const {
  if (!s.playback().playing || !s.clip || s.clip->length() <= 0) return false;
  return s.loop || Elapsed(s) < s.clip->length() - 1e-6;
}

float HeadlessAudioBackend::Time(const AudioSource& s) const {
  if (!s.playback().playing || !s.clip || s.clip->length() <= 0) return 0;
  double len = s.clip->length(), e = Elapsed(s);
  // With a 2 second clip and 5 seconds elapsed, a looping source is at 1 and any other stays at 2,
  // its end.
  return static_cast<float>(s.loop ? std::fmod(e, len) : std::min(e, len));
}

void HeadlessAudioBackend::Changed(AudioSource& s) {
  // A loop switched off finishes the round it is in.
  if (s.loop || !s.playback().playing || !s.clip || s.clip->length() <= 0) return;
  double len = s.clip->length(), e = Elapsed(s);
  // With a 2 second clip and 5 seconds elapsed, the start moves to 1 second ago, leaving 1 second
  // to play. With the old start the clip would count as over at once.
  if (e >= len) s.playback().startedAt = Now() - std::fmod(e, len);
}

void HeadlessAudioBackend::Release(AudioSource& s) { s.playback() = {}; }

namespace {
// A backend installed for one run must not stay current in the next.
void ResetAudio() { AudioBackend::Install(nullptr); }
}  // namespace

}  // namespace engine

TOLVAN_ENGINE_MODULE(Audio, nullptr, engine::ResetAudio)
