/*
 * Finds a clip's channels, sample rate and length from its file without decoding any sound.
 * FromFile reads the start of the file, chooses the WAV or Ogg parser by the first four bytes and
 * fills the clip only if that parser succeeds. The resource loader finds the file and logs
 * failures, and the field codec stores a clip as its asset path. Parsers work on the bytes they
 * are handed and check sizes before they read numbers.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <fstream>

#include "engine/log/Debug.h"

namespace engine {

namespace {
constexpr std::uint64_t kHeadBytes = 64 * 1024;  // headers and the chunks before the samples
// An Ogg page has at most 27 header bytes, 255 segment sizes and 255 * 255 bytes of data, 65307 in
// all, so 65536 bytes reach back past its start.
constexpr std::uint64_t kTailBytes = 64 * 1024;  // holds an Ogg file's last page

// The caller must make sure that four bytes are there. Each goes through unsigned char, or a byte
// from 0x80 up would be sign-extended and spoil the higher bits. The bytes 44 AC 00 00 give
// 0xAC44, which is 44100.
std::uint32_t Le32(std::string_view s, size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}
std::uint16_t Le16(std::string_view s, size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}
std::int64_t Le64(std::string_view s, size_t at) {
  std::uint64_t lo = Le32(s, at), hi = Le32(s, at + 4);
  return static_cast<std::int64_t>(lo | hi << 32);
}
// Returns false so that a parser can report the reason and leave in one statement.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}
}  // namespace

// Walks the chunks until the data chunk, so fmt, and fact if it is to count, must come before it.
// The head is only the start of the file, which is why the full size is passed separately. The
// output is written only on success.
bool ReadWavInfo(std::string_view head, std::uint64_t fileSize, AudioFileInfo& out, std::string* error) {
  if (head.size() < 12 || head.substr(0, 4) != "RIFF" || head.substr(8, 4) != "WAVE")
    return Fail(error, "not a RIFF/WAVE file");
  int channels = 0, rate = 0, blockAlign = 0, format = 0;
  std::int64_t factSamples = -1;
  size_t at = 12;
  while (at + 8 <= head.size()) {
    std::string_view id = head.substr(at, 4);
    std::uint64_t size = Le32(head, at + 4);
    size_t body = at + 8;
    if (id == "fmt ") {
      // Longer fmt chunks are accepted; only the first 16 bytes are needed.
      if (size < 16 || body + 16 > head.size()) return Fail(error, "truncated fmt chunk");
      format = Le16(head, body);
      channels = Le16(head, body + 2);
      rate = static_cast<int>(Le32(head, body + 4));
      blockAlign = Le16(head, body + 12);
    } else if (id == "fact" && size >= 4 && body + 4 <= head.size()) {
      factSamples = Le32(head, body);
    } else if (id == "data") {
      if (channels <= 0 || rate <= 0 || blockAlign <= 0) return Fail(error, "no usable fmt chunk before the data");
      // A header may promise more than the file holds (cut short, or streamed).
      std::uint64_t available = fileSize > body ? fileSize - body : 0;
      // If the header promises 1000 bytes but the file ends 400 bytes after this point, 400 are
      // counted; at 4 bytes a block that is 100 samples.
      std::uint64_t bytes = std::min(size, available);
      // PCM, float and extensible files hold one sample for each channel in a block, so bytes
      // divided by block size counts them. Blocks of other formats can hold many samples, so the
      // fact chunk's count is preferred there.
      bool pcm = format == 1 || format == 3 || format == 0xFFFE;
      out.channels = channels;
      out.frequency = rate;
      out.samples = !pcm && factSamples >= 0 ? factSamples : static_cast<std::int64_t>(bytes / blockAlign);
      return true;
    }
    // A chunk of 27 bytes whose body starts at 20 is followed by one at 20 + 27 + 1 = 48. A chunk
    // that runs past the head ends the walk.
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  return Fail(error, "no data chunk in the header");
}

bool ReadOggVorbisInfo(std::string_view head, std::string_view tail, AudioFileInfo& out, std::string* error) {
  if (head.size() < 28 || head.substr(0, 4) != "OggS") return Fail(error, "not an Ogg file");
  size_t segments = static_cast<unsigned char>(head[26]);
  // The page header is 27 bytes, its last byte the number of segment sizes that follow. With one
  // segment the first packet starts at 28, and 44 bytes are needed to reach the end of its sample
  // rate.
  size_t packet = 27 + segments;
  if (head.size() < packet + 16) return Fail(error, "truncated Ogg page");
  if (head[packet] != 1 || head.substr(packet + 1, 6) != "vorbis") return Fail(error, "not an Ogg Vorbis stream");
  // The packet opens with a type byte, "vorbis" and a 4 byte version, which puts the channel count
  // at 11 and the rate at 12.
  int channels = static_cast<unsigned char>(head[packet + 11]);
  int rate = static_cast<int>(Le32(head, packet + 12));
  if (channels <= 0 || rate <= 0) return Fail(error, "bad Vorbis identification header");
  // The last page that ends a packet carries the stream's length in samples.
  for (size_t pos = tail.size() >= 14 ? tail.size() - 13 : 0; pos-- > 0;) {
    // The search runs backwards from 14 bytes before the end, the last place where the mark and
    // the 8 byte position at offset 6 both fit. In a 100 byte tail it starts at 86 and reads bytes
    // 92 to 99. A shorter tail is not searched.
    if (tail.substr(pos, 4) != "OggS") continue;
    std::int64_t granule = Le64(tail, pos + 6);
    // A position of -1 marks a page on which no packet ends, so an earlier page has to give the
    // length.
    if (granule < 0) continue;
    out.channels = channels;
    out.frequency = rate;
    out.samples = granule;
    return true;
  }
  return Fail(error, "no final Ogg page");
}

// Makes a clip without a file. Rate and channels are raised to at least 1 and a negative length
// becomes 0; 1.5 seconds at 44100 gives 66150 samples. It has no asset path, so the field codec
// writes it as null.
std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float lengthSeconds, int frequency, int channels) {
  auto c = std::make_shared<AudioClip>();
  c->name_ = std::move(name);
  c->frequency_ = std::max(frequency, 1);
  c->channels_ = std::max(channels, 1);
  c->length_ = std::max(lengthSeconds, 0.0f);
  c->samples_ = static_cast<std::int64_t>(static_cast<double>(c->length_) * c->frequency_);
  return c;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file, std::string assetPath,
                                               std::string* error) {
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  std::uint64_t size = std::filesystem::file_size(file, ec);
  if (!in || ec) {
    if (error) *error = "cannot read " + file.string();
    return nullptr;
  }
  std::string head(static_cast<size_t>(std::min(size, kHeadBytes)), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Cut to what was really read, so that the parsers' size checks hold if the file got shorter
  // meanwhile.
  head.resize(static_cast<size_t>(in.gcount()));
  AudioFileInfo info;
  std::string why;
  bool ok = false;
  if (head.compare(0, 4, "RIFF") == 0) {
    ok = ReadWavInfo(head, size, info, &why);
  } else if (head.compare(0, 4, "OggS") == 0) {
    std::uint64_t tailSize = std::min(size, kTailBytes);
    // For a file under 64 KB the tail is the whole file, so head and tail overlap, which does no
    // harm to the search.
    std::string tail(static_cast<size_t>(tailSize), '\0');
    // A short first read leaves the stream in a failed state, in which the seek would do nothing.
    in.clear();
    in.seekg(static_cast<std::streamoff>(size - tailSize));
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    tail.resize(static_cast<size_t>(in.gcount()));
    ok = ReadOggVorbisInfo(head, tail, info, &why);
  } else {
    why = "not a WAV or Ogg Vorbis file";
  }
  if (!ok) {
    if (error) *error = file.filename().string() + ": " + why;
    return nullptr;
  }
  auto c = std::make_shared<AudioClip>();
  c->name_ = file.stem().string();
  c->assetPath_ = std::move(assetPath);
  c->file_ = file;
  c->frequency_ = info.frequency;
  c->channels_ = info.channels;
  c->samples_ = info.samples;
  c->length_ = info.length();
  return c;
}

std::shared_ptr<AudioClip> ResourceLoader<AudioClip>::Load(std::string_view path) {
  // Within one root a .wav file is taken before an .ogg file of the same name.
  auto file = Assets::Find(path, {".wav", ".ogg"});
  if (!file) {
    Debug::LogError("audio clip not found: " + std::string(path));
    return nullptr;
  }
  std::string error;
  // The clip keeps the path as it was asked for, not the file found, so a saved path can be looked
  // up again in whatever roots are set then.
  auto clip = AudioClip::FromFile(*file, std::string(path), &error);
  if (!clip) Debug::LogError("audio clip " + std::string(path) + " is unreadable: " + error);
  // Resources::Load does not cache null, so a missing or unreadable clip is tried and logged again
  // at the next request.
  return clip;
}

void FieldCodec<std::shared_ptr<AudioClip>>::Read(const Json& j, std::shared_ptr<AudioClip>& v, ReadContext*) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) detail::TypeMismatch(j, "an audio clip path");
  // Fields with the same path share one cached clip. If loading fails the field becomes null and
  // its former clip is let go.
  v = Resources::Load<AudioClip>(j.get<std::string>());
}

Json FieldCodec<std::shared_ptr<AudioClip>>::Write(const std::shared_ptr<AudioClip>& v, WriteContext*) {
  // Null is also what Read takes as no clip, so an empty field survives a round trip, while a clip
  // without a path comes back empty.
  if (!v || v->assetPath().empty()) return nullptr;
  return v->assetPath();
}

}  // namespace engine
