// Clipboard, links, vibration and country code: what is accepted, what a
// headless run records, and that only web links ever reach the platform.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/log/Debug.h"
#include "engine/system/SystemServices.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class SystemServicesTest : public tolvan::test::WorldTest {};

// Stands in for a desktop and writes through pointers to the test's own variables, because the
// backend itself is handed over to SystemServices. It does not own them, and both must be set
// before the first call.
struct FakeDesktop : SystemBackend {
  std::vector<std::string>* opened;
  std::string* clipboard;
  bool SetClipboardText(const std::string& t) override {
    *clipboard = t;
    return true;
  }
  std::optional<std::string> GetClipboardText() override { return *clipboard; }
  bool OpenUrl(const std::string& url) override {
    opened->push_back(url);
    return true;
  }
};

TEST(SystemLinkTest, OnlyAbsoluteWebLinksAreOpened) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"https://discord.gg/tolvan", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/a?b=c#d", true},
      {"https://user@example.org:8443/x", true},
      {"https://[::1]:8080/", true},
      {"https://", false},
      {"https:///path", false},
      {"https://:443/", false},
      {"http:/example.org", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://example.org", false},
      {"-https://example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--help", false},
      {"", false},
      {"example.org", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemServices::IsWebLink(c.url), c.ok) << c.url;
}

TEST_F(SystemServicesTest, AHeadlessRunRecordsInsteadOfDoing) {
  // The capture starts before the first request so that the message about the refused link falls
  // within it.
  LogCapture log;
  // Without a desktop an accepted link still reports success, although it is only recorded.
  EXPECT_TRUE(SystemServices::OpenURL("https://discord.gg/tolvan"));
  EXPECT_FALSE(SystemServices::OpenURL("file:///home"));
  SystemServices::SetClipboardText("abandon ability able");
  SystemServices::Vibrate(100);
  SystemServices::Vibrate(250);

  const auto& e = SystemServices::events();
  // Two links, one clipboard write and two vibrations make five entries; the refused link is
  // recorded too.
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].kind, SystemEvent::Kind::OpenUrl);
  EXPECT_EQ(e[0].text, "https://discord.gg/tolvan");
  EXPECT_EQ(e[1].kind, SystemEvent::Kind::RefusedUrl);
  EXPECT_EQ(e[2].kind, SystemEvent::Kind::ClipboardWrite);
  EXPECT_EQ(e[2].text, "") << "clipboard text may be a secret and is never recorded";
  EXPECT_EQ(e[3].kind, SystemEvent::Kind::Vibrate);
  EXPECT_EQ(e[3].milliseconds, 100);
  EXPECT_EQ(e[4].milliseconds, 250);
  EXPECT_EQ(SystemServices::GetClipboardText(), "abandon ability able");
  EXPECT_TRUE(log.Contains("not opened"));
  EXPECT_FALSE(log.Contains("abandon")) << "the clipboard text must not reach the log";

  // The next run starts with nothing recorded.
  TearDown();
  // The framework tears the fixture down once more after the body, so it has to be set up again
  // here.
  SetUp();
  EXPECT_TRUE(SystemServices::events().empty());
  EXPECT_EQ(SystemServices::GetClipboardText(), "");
}

// The record is a ring: once full, each new request replaces the oldest,
// and the record still reads oldest first.
TEST_F(SystemServicesTest, AFullRecordDropsTheOldestAndKeepsTheOrder) {
  const long long extra = 3;
  const long long total = static_cast<long long>(SystemServices::kMaxRecordedEvents) + extra;
  // The link is request 1 and the vibrations are numbered from 2, so each length in milliseconds
  // equals the position of its request. With three requests too many, numbers 1 to 3 drop out and
  // the oldest one left is 4, or extra + 1.
  SystemServices::OpenURL("https://tolvan.example/first");
  for (long long ms = 2; ms <= total; ++ms) SystemServices::Vibrate(ms);
  const auto& e = SystemServices::events();
  ASSERT_EQ(e.size(), SystemServices::kMaxRecordedEvents);
  EXPECT_EQ(e.front().milliseconds, extra + 1) << "the first requests are gone";
  EXPECT_EQ(e.back().milliseconds, total);
  long long expected = extra + 1;
  for (const SystemEvent& event : e) {
    EXPECT_EQ(event.milliseconds, expected++);
    // The link was recorded in an entry that has since been reused, so its text must be cleared
    // when a vibration takes its place.
    EXPECT_EQ(event.text, "") << "an entry that held the link keeps nothing of it";
  }
  SystemServices::ClearEvents();
  // The reference taken earlier still shows the live record, so it sees both the clearing and the
  // new entry below.
  EXPECT_TRUE(e.empty());
  SystemServices::Vibrate(7);
  // Clearing a record that has already wrapped round must also reset where it begins, or the next
  // entry would not be found at index 0.
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].milliseconds, 7);
}

TEST_F(SystemServicesTest, ADesktopBackendSeesOnlyCheckedLinks) {
  std::vector<std::string> opened;
  std::string clipboard = "from another program";
  auto fake = std::make_unique<FakeDesktop>();
  // The pointers are set before the move, since afterwards this variable no longer holds the
  // backend.
  fake->opened = &opened;
  fake->clipboard = &clipboard;
  SystemServices::SetBackend(std::move(fake));
  LogCapture quiet;
  SystemServices::OpenURL("https://t.me/tolvan");
  SystemServices::OpenURL("sh -c 'rm -rf ~'");
  SystemServices::OpenURL("http://x.org/\x01");
  // Of the three requests only the first may arrive: the second has no web scheme and the third
  // ends in a control character.
  EXPECT_EQ(opened, std::vector<std::string>{"https://t.me/tolvan"});
  EXPECT_EQ(SystemServices::GetClipboardText(), "from another program");
  SystemServices::SetClipboardText("0xABC");
  EXPECT_EQ(clipboard, "0xABC");
}

// The desktop opener starts xdg-open with the link as one argument, never
// through a shell: a fake xdg-open earlier on PATH writes what it got.
TEST_F(SystemServicesTest, LinksReachXdgOpenAsOneArgumentWithoutAShell) {
  auto bin = dataDir / "bin";
  std::filesystem::create_directories(bin);
  auto got = dataDir / "got.txt";
  auto pwned = dataDir / "pwned";
  {
    std::ofstream fake(bin / "xdg-open");
    // The script writes the number of arguments and then each argument on its own line. It fills a
    // temporary file and renames it, so the waiting loop below cannot find a half-written result.
    fake << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$TOLVAN_FAKE_OUT.tmp\" && mv \"$TOLVAN_FAKE_OUT.tmp\" \"$TOLVAN_FAKE_OUT\"\n";
  }
  ::chmod((bin / "xdg-open").c_str(), 0755);
  // The old PATH is needed twice: to be restored afterwards, and to follow the fake directory so
  // that the script still finds mv.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
  ::setenv("TOLVAN_FAKE_OUT", got.c_str(), 1);

  // A shell would act on the semicolon and the $(...) part and create the marker file. ${IFS}
  // takes the place of blanks, which the link check would refuse.
  const std::string url = "https://example.org/a?b=1;touch${IFS}" + pwned.string() + "&c=$(touch${IFS}" + pwned.string() + ")'\"";
  // The link has to pass the check first, so that what follows tests the opener and not the
  // filter.
  ASSERT_TRUE(SystemServices::IsWebLink(url));
  // The script runs in another process, so its result may come later than this return. The loop
  // waits at most 500 * 10 ms = 5 s.
  EXPECT_TRUE(OpenWithXdgOpen(url));
  // Wait (bounded) for the child to write its arguments.
  for (int i = 0; i < 500 && !std::filesystem::exists(got); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::setenv("PATH", oldPath.c_str(), 1);
  ::unsetenv("TOLVAN_FAKE_OUT");

  // If the file never appeared, both lines stay empty and the comparisons below fail.
  std::ifstream in(got);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1") << "exactly one argument";
  EXPECT_EQ(arg, url);
  EXPECT_FALSE(std::filesystem::exists(pwned)) << "no shell ever saw the link";
}

TEST(SystemCountryTest, CountryComesFromTheLocaleName) {
  struct Case {
    const char* locale;
    const char* country;
  };
  // The country is the part after "_" or "-", ending at "." or "@", and is returned in upper case.
  // It must be two letters, so "419" and "1A" give an empty string, as do names without a country.
  const Case cases[] = {
      {"en_US.UTF-8", "US"}, {"de_DE", "DE"},   {"zh_CN.GB18030@pinyin", "CN"}, {"pt-br", "BR"},
      {"C", ""},             {"POSIX", ""},     {"C.UTF-8", ""},                {"en", ""},
      {"sr_RS@latin", "RS"}, {"es_419", ""},    {"", ""},                       {"xx_1A", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemServices::CountryFromLocale(c.locale), c.country) << c.locale;

  // LC_ALL wins over LANG.
  std::string oldAll = std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "";
  // getenv returns null for an unset variable, from which no std::string may be built, so an empty
  // string stands for unset here and when restoring.
  std::string oldLang = std::getenv("LANG") ? std::getenv("LANG") : "";
  ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
  ::setenv("LANG", "en_GB.UTF-8", 1);
  EXPECT_EQ(SystemServices::CountryCode(), "FR");
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  // In the POSIX order LC_MESSAGES ranks between LC_ALL and LANG, so both are removed before LANG
  // can decide.
  EXPECT_EQ(SystemServices::CountryCode(), "GB");
  // The environment belongs to the whole process, so later tests would otherwise see the French
  // and British locales.
  if (oldAll.empty()) ::unsetenv("LC_ALL");
  else ::setenv("LC_ALL", oldAll.c_str(), 1);
  if (oldLang.empty()) ::unsetenv("LANG");
  else ::setenv("LANG", oldLang.c_str(), 1);
}

}  // namespace
