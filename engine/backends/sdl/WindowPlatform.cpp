/*
 * Owns the SDL window, GL context, renderers and sound, and ties them to the frame loop. Init
 * builds them in order of dependence and registers two hooks: one turns SDL events into pointer,
 * text and key input, the other draws the world and then the UI and swaps buffers. NextFrameDelta
 * paces and measures the frames. The window, drawable and letterbox sizes are refreshed together
 * on a resize and shared by event mapping and drawing. Shutdown undoes whatever exists, so it
 * serves a failed Init as well as the destructor.
 */
#include "engine/backends/sdl/WindowPlatform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <thread>

#include "engine/app/FrameLoop.h"
#include "engine/app/Screen.h"
#include "engine/backends/sdl/LeakSuppressions.h"
#include "engine/input/Input.h"
#include "engine/log/Debug.h"
#include "engine/object/World.h"
#include "engine/render/SceneLoads.h"
#include "engine/render/Texture.h"
#include "engine/system/SystemServices.h"
#include "engine/time/Time.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

namespace {
// The desktop's clipboard through SDL; links through xdg-open.
class DesktopSystemBackend : public SystemBackend {
 public:
  bool SetClipboardText(const std::string& text) override { return SDL_SetClipboardText(text.c_str()) == 0; }
  // An empty string means the clipboard holds no text; no value means SDL failed to deliver it.
  // SDL's buffer is copied and must be released with SDL_free.
  std::optional<std::string> GetClipboardText() override {
    if (!SDL_HasClipboardText()) return std::string();
    char* t = SDL_GetClipboardText();
    if (!t) return std::nullopt;
    std::string s = t;
    SDL_free(t);
    return s;
  }
  bool OpenUrl(const std::string& url) override { return OpenWithXdgOpen(url); }
};
}  // namespace

// Each member stays null or false until its step in Init has succeeded, which is how Shutdown
// knows what there is to undo.
struct WindowPlatform::Sdl {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool videoStarted = false;
};

// Looks only at the environment and connects to nothing. A variable that is set but empty counts
// as absent.
bool WindowDisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

std::unique_ptr<WindowPlatform> CreateWindowPlatform(WindowOptions options) {
  return std::make_unique<WindowPlatform>(std::move(options));
}

// Makes no SDL call; the window comes with Init. sdl_ is created here because Shutdown
// dereferences it even when Init never ran.
WindowPlatform::WindowPlatform(WindowOptions options) : options_(std::move(options)), sdl_(std::make_unique<Sdl>()) {}

WindowPlatform::~WindowPlatform() { Shutdown(); }

bool WindowPlatform::Init(std::string* error) {
  // The reason arrives as a finished string, so SDL calls made during Shutdown cannot replace the
  // error text. Shutdown then releases whatever the earlier steps created.
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    Shutdown();
    return false;
  };
  // Touches are handled as touches; no mouse events are made from them (and
  // no touches from the mouse), so one press is never seen twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(std::string("SDL: ") + SDL_GetError());
  sdl_->videoStarted = true;
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  sdl_->window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options_.width, options_.height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!sdl_->window) return fail(std::string("window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(sdl_->window, 90, 160);
  sdl_->gl = SDL_GL_CreateContext(sdl_->window);
  if (!sdl_->gl) return fail(std::string("OpenGL 3.3 core context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(sdl_->window, sdl_->gl);
  // epoxy reports the version as ten times the major plus the minor number, so 3.3 is 33. It asks
  // the current context, which is why this follows MakeCurrent.
  if (epoxy_gl_version() < 33) return fail("OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version()));
  if (options_.vsync) {
    // An interval of -1 requests adaptive sync. Where it is refused, the call returns non-zero and
    // ordinary sync is tried.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);  // adaptive where offered
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  KeepLoadedLibrariesForLeakCheck();
  if (!renderer_.Init(error) || !ui_.Init(error)) {
    // Copied first, because fail overwrites the same string with the prefixed message.
    std::string why = error ? *error : "";
    return fail("renderer: " + why);
  }
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  // The hooks below rely on these sizes: pointer positions are mapped with them and frames are
  // drawn into the box.
  UpdateLetterbox();
  // Both hooks capture this object, so they must be removed before it goes away; Shutdown does
  // that first.
  inputHook_ = FrameLoop::AddHook(FrameStage::Input, [this] { PumpEvents(); });
  renderHook_ = FrameLoop::AddHook(FrameStage::Render, [this] { RenderAndPresent(); });
  SystemServices::SetBackend(std::make_unique<DesktopSystemBackend>());
  SDL_StartTextInput();
  if (options_.audio) {
    audio_ = std::make_unique<MixerAudioBackend>();
    std::string why;
    // Missing sound does not make Init fail. Only a backend that opened is installed, and one that
    // did not is dropped.
    if (audio_->Open(&why)) {
      AudioBackend::Install(audio_.get());
    } else {
      Debug::LogWarning(why + ": the game plays without sound");
      audio_.reset();
    }
  }
  // Both counters start at the end of the set-up, so the first frame's delta does not include the
  // time spent loading.
  startCounter_ = lastCounter_ = SDL_GetPerformanceCounter();
  initialised_ = true;
  running_ = true;
  Debug::Log(std::string("window ") + std::to_string(drawableW_) + "x" + std::to_string(drawableH_) + ", OpenGL " +
             reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " (" +
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ")");
  return true;
}

// Works backwards from the users to what they use, and each step checks its own handle, so a
// half-built or already closed platform is fine.
void WindowPlatform::Shutdown() {
  if (inputHook_) FrameLoop::RemoveHook(inputHook_);
  if (renderHook_) FrameLoop::RemoveHook(renderHook_);
  inputHook_ = renderHook_ = 0;
  // Init has no failing step after it sets this backend, so initialised_ tells whether ours was
  // installed.
  if (initialised_) SystemServices::SetBackend(nullptr);
  if (audio_) {
    // The installed pointer is taken back before the object it refers to is closed and destroyed.
    AudioBackend::Install(nullptr);
    audio_->Close();
    audio_.reset();
  }
  if (sdl_->gl) {
    // The renderers delete GL objects, which needs this context current and still alive, so they
    // go before it.
    SDL_GL_MakeCurrent(sdl_->window, sdl_->gl);
    ui_.Shutdown();
    renderer_.Shutdown();
    SDL_GL_DeleteContext(sdl_->gl);
    sdl_->gl = nullptr;
  }
  if (sdl_->window) {
    SDL_DestroyWindow(sdl_->window);
    sdl_->window = nullptr;
  }
  if (sdl_->videoStarted) {
    SDL_StopTextInput();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdl_->videoStarted = false;
  }
  initialised_ = false;
}

// On high-density displays the drawable has more pixels than the window has units, for example
// 1600 against 800. Events use window units and GL uses pixels, so both are kept. The game sees
// only the letterbox as its screen.
void WindowPlatform::UpdateLetterbox() {
  SDL_GL_GetDrawableSize(sdl_->window, &drawableW_, &drawableH_);
  SDL_GetWindowSize(sdl_->window, &windowW_, &windowH_);
  box_ = FitLetterbox(drawableW_, drawableH_);
  Screen::SetSize(box_.width, box_.height);
}

// Returns the seconds since the previous call, after waiting out the frame limit if one is set.
double WindowPlatform::NextFrameDelta() {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  // A frame limiter for displays without vsync (Xvfb, some drivers): sleep
  // off what is left of the frame's time.
  if (options_.framesPerSecond > 0) {
    const double target = 1.0 / options_.framesPerSecond;
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) / freq;
    // Sleeps only when more than 2 ms are left, and aims 1 ms short because a sleep can overrun.
    // At 60 frames per second with 5 ms spent, 10.67 ms is cut to a delay of 10, and the loop
    // below waits out the rest.
    if (spent < target - 0.002) SDL_Delay(static_cast<Uint32>((target - spent - 0.001) * 1000.0));
    // The last millisecond or so: give the processor away rather than spin,
    // the software renderer's threads may need it.
    while (static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) / freq < target) std::this_thread::yield();
  }
  // One reading serves the delta, the next start and the real time, so the deltas add up to the
  // real time with nothing lost in between.
  unsigned long long now = SDL_GetPerformanceCounter();
  double dt = static_cast<double>(now - lastCounter_) / freq;
  lastCounter_ = now;
  Time::SetRealtime(static_cast<double>(now - startCounter_) / freq);
  return dt;
}

// Empties the whole queue on each call, so input that piled up during a slow frame is handled
// together, in order of arrival.
void WindowPlatform::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: running_ = false; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateLetterbox();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Mouse events that SDL derived from a touch are dropped, as the finger cases handle them.
        // Only the left button acts as the pointer.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        {
          Vector2 p = WindowToScreen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, windowW_, windowH_,
                                     drawableW_, drawableH_, box_);
          if (e.type == SDL_MOUSEBUTTONDOWN) Input::PointerDown(p);
          else Input::PointerUp(p);
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Input::PointerMove(WindowToScreen({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, windowW_,
                                          windowH_, drawableW_, drawableH_, box_));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // The first finger down is the primary pointer until it lifts.
        if (e.type == SDL_FINGERDOWN && fingerId_ < 0) fingerId_ = static_cast<long long>(e.tfinger.fingerId);
        // With finger 5 down, everything from finger 7 stops here. After finger 5 lifts, finger 7
        // is still ignored until a new press starts.
        if (static_cast<long long>(e.tfinger.fingerId) != fingerId_) break;
        // SDL gives touch positions as fractions of the window, so they are scaled to window units
        // first: 0.5 on a window 800 wide is 400.
        Vector2 p = WindowToScreen({e.tfinger.x * static_cast<float>(windowW_), e.tfinger.y * static_cast<float>(windowH_)},
                                   windowW_, windowH_, drawableW_, drawableH_, box_);
        if (e.type == SDL_FINGERDOWN) Input::PointerDown(p);
        else if (e.type == SDL_FINGERMOTION) Input::PointerMove(p);
        else {
          Input::PointerUp(p);
          fingerId_ = -1;
        }
        break;
      }
      // Typed characters arrive here as UTF-8, with layout and input method already applied. The
      // key case below deals only with editing keys and paste.
      case SDL_TEXTINPUT: Input::AddText(e.text.text); break;
      case SDL_KEYDOWN: {
        SDL_Keycode k = e.key.keysym.sym;
        // Accepts the GUI key, Command on a Mac keyboard, as well as Ctrl.
        bool ctrl = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
        if (k == SDLK_BACKSPACE) Input::AddBackspace();
        else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) Input::Submit();
        else if (ctrl && k == SDLK_v) {
          // Paste into the focused text input (recovery words are long).
          if (char* t = SDL_GetClipboardText()) {
            Input::AddText(t);
            SDL_free(t);
          }
        }
        // Escape closes nothing by itself: the game's screens decide.
        break;
      }
      default: break;
    }
  }
}

// Runs inside Draw, with the context current, before the first frame after a scene load is built.
// What it reserves is meant to spare later frames from growing their buffers.
void WindowPlatform::PrepareScene() {
  CollectSceneRenderers(sceneRenderers_);
  // The largest picture of the scene's widgets, shown now or later: the
  // upload buffers get room for it.
  size_t largestPicture = 0;
  for (Transform* root : World::Get().roots()) {
    if (!root || !root->gameObject()->alive()) continue;
    sceneImages_.clear();
    root->gameObject()->GetComponentsInChildren<Image>(sceneImages_, true);
    for (const Image* image : sceneImages_)
      if (image->sprite && image->sprite->texture) {
        const Texture& t = *image->sprite->texture;
        // Four bytes per pixel: a picture of 512 by 256 needs 524288 bytes.
        largestPicture = std::max(largestPicture, static_cast<size_t>(t.width()) * static_cast<size_t>(t.height()) * 4);
      }
  }
  renderer_.PrepareScene(sceneRenderers_, largestPicture);
  std::vector<Camera*> cameras;
  Camera::GetAllCameras(cameras);
  list_.Reserve(sceneRenderers_.size(), cameras.size() + 2);
  ui_.MakeRoom();
}

// Draws a full frame into the back buffer without showing it, which lets Capture use it as well as
// the render hook.
void WindowPlatform::Draw() {
  SDL_GL_MakeCurrent(sdl_->window, sdl_->gl);
  // Comparing for any difference covers several loads between two frames with one preparation.
  if (SceneLoadCount() != sceneLoads_) {
    sceneLoads_ = SceneLoadCount();
    PrepareScene();
  }
  list_.Build();
  renderer_.RenderFrame(list_, box_, drawableW_, drawableH_);
  // Comes after the world, because the UI paints over whatever is already there.
  ui_.Render(UIDrawList::Current(), GUI::labels(), box_, renderer_);
}

void WindowPlatform::RenderAndPresent() {
  if (!initialised_) return;
  Draw();
  // Swapping comes before the warm-up below, so the first picture does not wait for it.
  SDL_GL_SwapWindow(sdl_->window);
  if (!firstFrameShown_) {
    // The start-up benchmark waits for this line (bench/startup).
    firstFrameShown_ = true;
    Debug::Log("first frame shown");
    // Now that something shows, build what the first level would otherwise
    // stop for (the next frame clears what this draws).
    renderer_.WarmUp(drawableW_, drawableH_);
    ui_.WarmUp(box_, renderer_);
  }
}

// Blocks until the GPU has finished all commands issued so far; without a window it returns at
// once.
void WindowPlatform::WaitForGpu() {
  if (initialised_) glFinish();
}

// Draws a new frame instead of reading the one on display, since the back buffer's content is
// undefined after a swap. That drawing counts as a frame for the ageing of cached texts. The sizes
// are set even when the result is empty.
std::vector<std::uint8_t> WindowPlatform::Capture(int& width, int& height) {
  width = drawableW_;
  height = drawableH_;
  if (!initialised_) return {};
  Draw();
  glFinish();
  return renderer_.ReadPixels(width, height);
}

bool WindowPlatform::SaveScreenshot(const std::string& file, std::string* error) {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba = Capture(w, h);
  if (rgba.empty()) {
    if (error) *error = "no window to take a screenshot of";
    return false;
  }
  // The surface borrows the pixels instead of copying them, so rgba has to outlive it. Rows are
  // packed, hence the pitch of w * 4.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // The result is held back until the surface is freed, so success and failure share the one
  // release.
  int rc = IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    if (error) *error = "cannot write " + file + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace engine
