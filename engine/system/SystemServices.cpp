/*
 * Carries out clipboard, link, vibration and locale requests against one shared state. Clipboard
 * writes, links and vibrations go into the event ring before anything else happens, so the record
 * shows the request even when the backend then fails. Links must pass IsWebLink to get further;
 * with no backend, the clipboard lives in memory and links are just logged. OpenWithXdgOpen stands
 * apart from that state: it keeps the ids of the children it starts in a list with its own mutex,
 * and ReapChildren clears ended ones on the next start or Reset.
 */
#include "engine/system/SystemServices.h"


#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "engine/app/Modules.h"
#include "engine/log/Debug.h"

extern char** environ;

namespace engine {

namespace {
struct SystemState {
  std::unique_ptr<SystemBackend> backend;
  SystemEventLog events;
  std::string clipboard;  // headless clipboard
};
// Built on first use, so it is ready even for a caller that runs during static initialisation.
SystemState& SystemS() {
  static SystemState s;
  return s;
}
// The record keeps the latest events only: a long session vibrates at every
// gate, and the record must neither grow with it nor allocate for it.
void Record(SystemEvent::Kind kind, std::string_view text, long long milliseconds) {
  SystemS().events.Push(kind, text, milliseconds);
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

std::mutex g_childMutex;
std::vector<pid_t> g_children;

void ReapChildren() {
  std::lock_guard lock(g_childMutex);
  g_children.erase(std::remove_if(g_children.begin(), g_children.end(),
                                  [](pid_t pid) {
                                    int status = 0;
                                    // With WNOHANG, waitpid gives 0 while the child still runs,
                                    // its pid once it has ended and -1 when there is no such child
                                    // to wait for; the last two both drop the entry.
                                    return waitpid(pid, &status, WNOHANG) != 0;
                                  }),
                   g_children.end());
}
}  // namespace

TOLVAN_ENGINE_MODULE(SystemServices, nullptr, &SystemServices::Reset)

bool SystemServices::IsWebLink(std::string_view url) {
  size_t schemeLen;
  if (StartsWithNoCase(url, "https://")) schemeLen = 8;
  else if (StartsWithNoCase(url, "http://")) schemeLen = 7;
  else return false;
  if (url.size() > 8192) return false;
  for (char ch : url) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 text
    // would be refused as control characters.
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F) return false;
  }
  // A host must follow the scheme (up to the first '/', '?' or '#').
  std::string_view rest = url.substr(schemeLen);
  size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  if (auto colon = authority.rfind(':'); colon != std::string_view::npos && authority.find(']') == std::string_view::npos)
    authority = authority.substr(0, colon);
  return !authority.empty();
}

void SystemServices::SetClipboardText(std::string_view text) {
  SystemState& s = SystemS();
  // The clipboard may hold recovery words or a private key: the record
  // keeps only that a write happened, never the text.
  Record(SystemEvent::Kind::ClipboardWrite, {}, 0);
  // Kept even with a backend, since GetClipboardText falls back to this copy when the backend
  // returns nothing.
  s.clipboard = std::string(text);
  if (s.backend && !s.backend->SetClipboardText(s.clipboard)) Debug::LogWarning("the clipboard could not be written");
}

std::string SystemServices::GetClipboardText() {
  SystemState& s = SystemS();
  if (s.backend)
    if (auto t = s.backend->GetClipboardText()) return *t;
  return s.clipboard;
}

bool SystemServices::OpenURL(std::string_view url) {
  SystemState& s = SystemS();
  if (!IsWebLink(url)) {
    Record(SystemEvent::Kind::RefusedUrl, url, 0);
    Debug::LogWarning("refused to open a link that is not http or https: " + std::string(url.substr(0, 200)));
    return false;
  }
  Record(SystemEvent::Kind::OpenUrl, url, 0);
  if (!s.backend) {
    Debug::Log("open link (not opened in a headless run): " + std::string(url));
    return true;
  }
  return s.backend->OpenUrl(std::string(url));
}

void SystemServices::Vibrate(long long milliseconds) {
  Record(SystemEvent::Kind::Vibrate, {}, milliseconds);
}

std::string SystemServices::CountryFromLocale(std::string_view locale) {
  // language[_TERRITORY][.codeset][@modifier]
  size_t cut = locale.find_first_of(".@");
  // "de_AT.UTF-8" is cut to "de_AT" and gives "AT"; "C" has no separator and "zh_Hant_TW" leaves
  // "Hant_TW", so both give an empty string.
  std::string_view base = locale.substr(0, cut);
  size_t sep = base.find_first_of("_-");
  if (sep == std::string_view::npos) return {};
  std::string_view territory = base.substr(sep + 1);
  if (territory.size() != 2) return {};
  std::string out;
  for (char c : territory) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return {};
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string SystemServices::CountryCode() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // The first variable that is not empty decides, even when it names no country: LC_ALL=C hides
    // LANG=en_US.UTF-8.
    if (v && *v) return CountryFromLocale(v);
  }
  return {};
}

void SystemServices::SetBackend(std::unique_ptr<SystemBackend> backend) { SystemS().backend = std::move(backend); }
bool SystemServices::hasBackend() { return SystemS().backend != nullptr; }
void SystemEventLog::Push(SystemEvent::Kind kind, std::string_view text, long long milliseconds) {
  // With 3 events from slot 0 this is slot 3. When full, (0 + 256) % 256 is slot 0, the oldest,
  // and start_ then moves to 1.
  SystemEvent& slot = slots_[(start_ + count_) % kCapacity];
  slot.kind = kind;
  slot.text.assign(text);  // keeps the slot's buffer
  slot.milliseconds = milliseconds;
  if (count_ < kCapacity) ++count_;
  else start_ = (start_ + 1) % kCapacity;
}

const SystemEventLog& SystemServices::events() { return SystemS().events; }
void SystemServices::ClearEvents() { SystemS().events.clear(); }

void SystemServices::Reset() {
  SystemState& s = SystemS();
  s.backend.reset();
  s.events.clear();
  s.clipboard.clear();
  ReapChildren();
}

bool OpenWithXdgOpen(const std::string& url) {
  // Must come before the lock below: ReapChildren takes the same mutex, which is not recursive.
  ReapChildren();
  std::string program = "xdg-open";
  std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Debug::LogWarning("xdg-open could not be started");
    return false;
  }
  std::lock_guard lock(g_childMutex);
  g_children.push_back(pid);
  return true;
}

}  // namespace engine
