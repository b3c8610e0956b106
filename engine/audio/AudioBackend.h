#pragma once
// Where audio sources are actually played. The window platform installs a
// mixer backend; the default is headless: silent, but a source plays for
// its clip's length in real time (for ever when looping).

namespace engine {

class AudioSource;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Start the source's clip from the beginning with its loop flag and
  // effective volume (the source has a clip and is enabled).
  virtual void Play(AudioSource& source) = 0;
  virtual void Stop(AudioSource& source) = 0;
  virtual bool IsPlaying(const AudioSource& source) const = 0;
  // Seconds into the clip.
  virtual float Time(const AudioSource& source) const = 0;
  // Loop, volume or mute changed while it plays.
  virtual void Changed(AudioSource& source) = 0;
  // The source is going away; forget it.
  virtual void Release(AudioSource& source) = 0;

  static AudioBackend& Current();
  // Null restores the headless backend. The backend must outlive its use.
  static void Install(AudioBackend* backend);
};

class HeadlessAudioBackend : public AudioBackend {
 public:
  void Play(AudioSource& source) override;
  void Stop(AudioSource& source) override;
  bool IsPlaying(const AudioSource& source) const override;
  float Time(const AudioSource& source) const override;
  void Changed(AudioSource& source) override;
  void Release(AudioSource& source) override;
};

}  // namespace engine
