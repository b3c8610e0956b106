#pragma once
// Services of the device the game runs on: the clipboard, opening a link in
// the browser, vibration and the country of the user's locale.
//
// Every request is recorded (tests and tools read `events()`). A headless
// run only records; a window installs a desktop backend that really uses the
// clipboard and starts `xdg-open`. Links other than http:// and https:// are
// refused in every mode, and a desktop has no vibrator, so vibration is
// always just recorded.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsEditor };

struct SystemEvent {
  enum class Kind { ClipboardWrite, OpenUrl, RefusedUrl, Vibrate };
  Kind kind;
  std::string text;            // the link (clipboard writes keep no text: it may be a secret)
  long long milliseconds = 0;  // vibration length
};

// The latest requests, oldest first, in a fixed ring: recording one more
// once it is full overwrites the oldest and allocates nothing.
class SystemEventLog {
 public:
  static constexpr std::size_t kCapacity = 256;

  class const_iterator {
   public:
    const_iterator(const SystemEventLog* log, std::size_t i) : log_(log), i_(i) {}
    const SystemEvent& operator*() const { return (*log_)[i_]; }
    const SystemEvent* operator->() const { return &(*log_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }
    bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

   private:
    const SystemEventLog* log_;
    std::size_t i_;
  };

  void Push(SystemEvent::Kind kind, std::string_view text, long long milliseconds);
  void clear() { start_ = count_ = 0; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const SystemEvent& operator[](std::size_t i) const { return slots_[(start_ + i) % kCapacity]; }
  const SystemEvent& front() const { return (*this)[0]; }
  const SystemEvent& back() const { return (*this)[count_ - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, count_}; }

 private:
  std::array<SystemEvent, kCapacity> slots_{};
  std::size_t start_ = 0;
  std::size_t count_ = 0;
};

// What a platform does for real.
class SystemBackend {
 public:
  virtual ~SystemBackend() = default;
  virtual bool SetClipboardText(const std::string& text) = 0;
  virtual std::optional<std::string> GetClipboardText() = 0;
  // The link has been checked (http/https) before this is called.
  virtual bool OpenUrl(const std::string& url) = 0;
};

class SystemServices {
 public:
  static void SetClipboardText(std::string_view text);
  static std::string GetClipboardText();
  // Opens an http or https link in the browser; false (recorded as refused,
  // logged) for any other link.
  static bool OpenURL(std::string_view url);
  static void Vibrate(long long milliseconds);
  // Two-letter country of the user's locale ("US" for en_US.UTF-8), from
  // LC_ALL, LC_MESSAGES or LANG; empty when the locale names none.
  static std::string CountryCode();
  static std::string CountryFromLocale(std::string_view locale);
  static RuntimePlatform platform() { return RuntimePlatform::LinuxPlayer; }

  // An absolute http:// or https:// link with a host and no spaces or
  // control characters.
  static bool IsWebLink(std::string_view url);

  // Null: headless (record only).
  static void SetBackend(std::unique_ptr<SystemBackend> backend);
  static bool hasBackend();
  // The latest kMaxRecordedEvents requests, oldest first; older ones are
  // dropped as new ones arrive.
  static constexpr std::size_t kMaxRecordedEvents = SystemEventLog::kCapacity;
  static const SystemEventLog& events();
  static void ClearEvents();
  // Drops the backend, the recorded events and the headless clipboard.
  static void Reset();
};

// Starts `xdg-open URL` with an argument vector (no shell) and does not wait
// for it; finished children are reaped on later calls. False when it could
// not be started.
bool OpenWithXdgOpen(const std::string& url);

}  // namespace engine
