// tolvan-run: the game. A window when a display is present, headless
// otherwise or with --headless.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/run/GameTools.h"
#include "app/run/RunOptions.h"
#include "engine/ads/AdMediation.h"
#include "engine/app/Application.h"
#include "engine/app/FrameLoop.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/log/Debug.h"
#include "engine/network/OfflineMode.h"
#include "engine/object/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "engine/time/Time.h"
#include "game/Init.h"

#include "app/run/EmbeddedBackend.h"
#include "chain/api/NFTConfig.h"
#include "engine/assets/Resources.h"
#include "engine/crypto/Rsa.h"
#include "engine/backends/sdl/WindowPlatform.h"

namespace {
// The registration key of a separately started back end, from a file in
// XML or PEM form; its XML form, or nullopt with a reason.
std::optional<std::string> ReadBackendKey(const std::string& file, std::string* error) {
  auto text = engine::Assets::ReadFile(file);
  if (!text) {
    *error = "cannot read the file";
    return std::nullopt;
  }
  auto key = engine::crypto::RsaPublicKey::FromText(*text, error);
  if (!key) return std::nullopt;
  return key->ToXml();
}
}  // namespace

#ifndef TOLVAN_ASSETS_DIR
#define TOLVAN_ASSETS_DIR "assets"
#endif

int main(int argc, char** argv) {
  RunOptions options;
  std::string error;
  if (!ParseRunOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "tolvan-run: %s\n%s", error.c_str(), RunUsage());
    return 2;
  }
  if (options.help) {
    std::fputs(RunUsage(), stdout);
    return 0;
  }

  engine::AppSettings settings;
  settings.dataDir = options.dataDir;
  if (options.assetDirs.empty()) options.assetDirs.push_back(TOLVAN_ASSETS_DIR);
  for (const auto& a : options.assetDirs) settings.assetDirs.emplace_back(a);
  settings.seed = options.seed;
  settings.consoleLevel = options.logLevel;
  settings.lockDataFolder = true;  // one game per data folder
  engine::InitFailure failure = engine::InitFailure::None;
  if (!engine::Application::Initialise(settings, &error, &failure)) {
    std::fprintf(stderr, "tolvan-run: %s\n", error.c_str());
    // A folder that cannot be made is a setting to fix (2); one in use by
    // another game is a run that must not start (1).
    return failure == engine::InitFailure::DataFolderInUse ? 1 : 2;
  }
  if (!options.adsFile.empty() && !engine::AdMediation::LoadSettingsFile(options.adsFile, &error)) {
    std::fprintf(stderr, "tolvan-run: %s\n", error.c_str());
    return 2;
  }
  if (options.offline) engine::SetOfflineMode();
  // The tester's record options work whatever the start-up gate does.
  if (!ApplyTestTools(options)) {
    std::fprintf(stderr, "tolvan-run: the save record could not be set\n");
    return 2;
  }
  Init::SetTestOverride(options.test);

  // The back end the chain layer talks to: in-process by default, so the
  // whole game works with no outside service.
  std::string backendUrl;
  // The embedded back end starts on a worker thread (its first start
  // makes its key pair) while the window opens and the opening screen
  // shows; the chain client holds its first message until it is up.
  EmbeddedBackend embedded;
  int embeddedHook = 0;
  if (options.backend == "embedded") {
    backend::ServerOptions bo;
    bo.dataDir = engine::DataFolder::Get() / "backend";
    bo.logToStderr = false;
    bo.threads = 8;  // a kept-alive connection holds a serving thread for a while
    embedded.Start(std::move(bo));
    embeddedHook = engine::FrameLoop::AddHook(engine::FrameStage::Input, [&embedded] { embedded.Poll(); });
  }
  if (options.backend != "embedded" && options.backend != "none") backendUrl = options.backend;
  // The chain client talks to the back end chosen here; the embedded one
  // also gives its public key for the registration payload, once it is up.
  if (embedded.started().valid()) NFTConfig::SetPendingBackend(embedded.started());
  else if (!backendUrl.empty()) {
    std::optional<std::string> key;
    if (!options.backendKeyFile.empty()) {
      key = ReadBackendKey(options.backendKeyFile, &error);
      if (!key) {
        std::fprintf(stderr, "tolvan-run: --backend-key %s: %s\n", options.backendKeyFile.c_str(), error.c_str());
        return 2;
      }
      engine::Debug::Log("registration key of " + backendUrl + " read from " + options.backendKeyFile);
    } else {
      engine::Debug::LogWarning("no --backend-key for " + backendUrl + ": wallet registration is off");
    }
    NFTConfig::SetBackendOverride(backendUrl, key);
  } else if (options.backend == "none") {
    NFTConfig::SetNoBackend();
  }
  NFTConfig::SetTestFlag(options.test);

  std::unique_ptr<engine::Platform> platform;
  engine::WindowPlatform* window = nullptr;
  if (!options.headless && !engine::WindowDisplayAvailable()) {
    engine::Debug::Log("no display found: running headless");
    options.headless = true;
  } else if (!options.headless) {
    auto w = engine::CreateWindowPlatform();
    if (w->Init(&error)) {
      window = w.get();
      platform = std::move(w);
      if (!options.inputFile.empty()) engine::Debug::LogWarning("--input scripts drive headless runs; the window ignores it");
    } else {
      engine::Debug::LogWarning("the window could not be opened (" + error + "): running headless");
      options.headless = true;
    }
  }
  if (!platform && !options.screenshot.empty()) {
    std::fprintf(stderr, "tolvan-run: --screenshot needs a window, and none could be opened\n");
    return 1;
  }
  if (!platform) {
    auto headless = std::make_unique<engine::HeadlessPlatform>();
    if (!options.inputFile.empty() && !headless->LoadScript(options.inputFile, &error)) {
      std::fprintf(stderr, "tolvan-run: %s\n", error.c_str());
      return 2;
    }
    platform = std::move(headless);
    if (!platform->Init(&error)) {
      std::fprintf(stderr, "tolvan-run: %s\n", error.c_str());
      return 1;
    }
  }

  if (!engine::SceneManager::LoadScene("Init")) {
    std::fprintf(stderr, "tolvan-run: the start scene could not be loaded\n");
    return 1;
  }
  std::unique_ptr<AutoplayHook> autoplay;
  if (options.autoplay)
    autoplay = std::make_unique<AutoplayHook>(*platform, options.autoplaySteerOnly, options.autoplayTour);
  long frames = options.frames;
  double seconds = options.seconds;
  // Headless runs need an end; a minute of game time unless told otherwise.
  if (platform->headless() && frames == 0 && seconds == 0) seconds = 60;
  long ran = 0;
  if (autoplay && !options.autoplayTour.empty()) {
    // Frame by frame, so the tour's "quit" ends the game before the limit.
    double ranSeconds = 0;
    while (!autoplay->finished() && (frames == 0 || ran < frames) && (seconds == 0 || ranSeconds < seconds - 1e-9)) {
      const long one = engine::Application::Run(*platform, 1, 0);
      if (one == 0) break;  // the window was closed
      ran += one;
      ranSeconds += engine::Time::unscaledDeltaTime();
    }
  } else {
    ran = engine::Application::Run(*platform, frames, seconds);
  }
  engine::Debug::Log("ran " + std::to_string(ran) + " frames");
  int status = 0;
  if (window && !options.screenshot.empty()) {
    if (window->SaveScreenshot(options.screenshot, &error)) {
      engine::Debug::Log("screenshot written to " + options.screenshot);
    } else {
      std::fprintf(stderr, "tolvan-run: %s\n", error.c_str());
      status = 1;
    }
  }
  autoplay.reset();
  platform->Shutdown();
  engine::Application::Shutdown();
  if (embeddedHook) engine::FrameLoop::RemoveHook(embeddedHook);
  embedded.Stop();
  return status;
}
