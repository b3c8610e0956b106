#pragma once
// Audio clips: a named sound asset with its length. Clips load from the
// asset folders by path without extension ("Sound/jump" finds
// Sound/jump.wav or Sound/jump.ogg); only the file's header is read, the
// samples are left to a playback backend (which opens file()).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Resources.h"
#include "engine/json/Json.h"

namespace engine {

// What a sound file's header says.
struct AudioFileInfo {
  int frequency = 0;         // samples per second
  int channels = 0;
  std::int64_t samples = 0;  // per channel
  float length() const { return frequency > 0 ? static_cast<float>(static_cast<double>(samples) / frequency) : 0.0f; }
};

// Header readers; false with a reason for anything that is not a sound of that kind.
// `fileSize` is the whole file's size (the header may promise more data than there is).
bool ReadWavInfo(std::string_view head, std::uint64_t fileSize, AudioFileInfo& out, std::string* error);
bool ReadOggVorbisInfo(std::string_view head, std::string_view tail, AudioFileInfo& out, std::string* error);

class AudioClip {
 public:
  // A clip with no file behind it (tests, generated sounds).
  static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds, int frequency = 44100,
                                           int channels = 1);
  // Reads the header of a .wav or .ogg file; null with a reason when it is not readable.
  static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& file, std::string assetPath,
                                             std::string* error);

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  std::int64_t samples() const { return samples_; }
  // The asset path it was loaded by ("Sound/jump"); empty for created clips.
  const std::string& assetPath() const { return assetPath_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  std::string name_;
  std::string assetPath_;
  std::filesystem::path file_;
  float length_ = 0;
  int frequency_ = 0;
  int channels_ = 0;
  std::int64_t samples_ = 0;
};

// Resources::Load<AudioClip>("Sound/jump"): null (and an error line) when
// the clip is missing or unreadable.
template <>
struct ResourceLoader<AudioClip> {
  static std::shared_ptr<AudioClip> Load(std::string_view path);
};

// In templates a clip is its asset path ("Sound/jump"); a missing clip reads as none.
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
  static void Read(const Json& j, std::shared_ptr<AudioClip>& v, ReadContext*);
  static Json Write(const std::shared_ptr<AudioClip>& v, WriteContext*);
  static void Copy(const std::shared_ptr<AudioClip>& s, std::shared_ptr<AudioClip>& d, CopyContext*) { d = s; }
};

}  // namespace engine
