/*
 * Feeds scripted pointer and text events into Input without a window. A script is parsed into
 * InputEvents, SetScript sorts them by moment, and the hook that Init adds at the input stage
 * applies those due in each frame. next_ marks the first event not yet applied; what lies before
 * it in events_ is done.
 */
#include "engine/backends/headless/HeadlessPlatform.h"

#include <algorithm>
#include <sstream>

#include "engine/app/FrameLoop.h"
#include "engine/app/Screen.h"
#include "engine/assets/Resources.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"

namespace engine {

bool ParseInputScript(const std::string& text, std::vector<InputEvent>& out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  // Events gather here first, so a bad line leaves the caller's list as it was.
  std::vector<InputEvent> events;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream ls(line);
    std::string when;
    // Blank and comment-only lines are skipped but still counted, so the error names the line as
    // an editor shows it.
    if (!(ls >> when)) continue;
    InputEvent e;
    if (when == "frame") {
      if (!(ls >> e.frame) || e.frame < 0) return fail("expected a frame number");
    } else if (when == "time") {
      e.byTime = true;
      if (!(ls >> e.time) || e.time < 0) return fail("expected a time in seconds");
    } else {
      return fail("expected 'frame N' or 'time S', found '" + when + "'");
    }
    std::string kind;
    if (!(ls >> kind)) return fail("expected down, move, up, text, backspace or submit");
    if (kind == "down" || kind == "move" || kind == "up") {
      e.kind = kind == "down" ? InputEvent::Kind::Down : kind == "move" ? InputEvent::Kind::Move : InputEvent::Kind::Up;
      if (!(ls >> e.position.x >> e.position.y)) return fail("expected x and y after '" + kind + "'");
    } else if (kind == "text") {
      e.kind = InputEvent::Kind::Text;
      // Takes the rest of the line, inner spaces included. The comment was cut off before this, so
      // "text a#b" types just "a".
      std::getline(ls >> std::ws, e.text);
    } else if (kind == "backspace") {
      e.kind = InputEvent::Kind::Backspace;
    } else if (kind == "submit") {
      e.kind = InputEvent::Kind::Submit;
    } else {
      return fail("unknown event '" + kind + "'");
    }
    std::string rest;
    if (e.kind != InputEvent::Kind::Text && (ls >> rest)) return fail("unexpected '" + rest + "'");
    events.push_back(std::move(e));
  }
  out = std::move(events);
  return true;
}

HeadlessPlatform::HeadlessPlatform(double step, int width, int height)
    : step_(step > 0 ? step : 1.0 / 60.0), width_(width), height_(height) {}

HeadlessPlatform::~HeadlessPlatform() { Shutdown(); }

bool HeadlessPlatform::Init(std::string*) {
  Screen::SetSize(width_, height_);
  // A hook_ of 0 means not registered, so a second Init does not apply the script twice a frame.
  if (!hook_) hook_ = FrameLoop::AddHook(FrameStage::Input, [this] { ApplyDueEvents(); });
  return true;
}

void HeadlessPlatform::Shutdown() {
  if (hook_) FrameLoop::RemoveHook(hook_);
  hook_ = 0;
}

void HeadlessPlatform::SetScript(std::vector<InputEvent> events) {
  events_ = std::move(events);
  next_ = 0;
  // Keep the file order among events of one moment; order by moment otherwise.
  std::stable_sort(events_.begin(), events_.end(), [this](const InputEvent& a, const InputEvent& b) {
    // Frame events are turned into seconds to compare with timed ones: at a step of 1/60 s, frame
    // 45 is 0.75 s, the same moment as "time 0.75".
    double ta = a.byTime ? a.time : a.frame * step_;
    double tb = b.byTime ? b.time : b.frame * step_;
    return ta < tb - 1e-9;
  });
}

bool HeadlessPlatform::LoadScript(const std::filesystem::path& file, std::string* error) {
  auto text = Assets::ReadFile(file);
  if (!text) {
    if (error) *error = "cannot read input script " + file.string();
    return false;
  }
  std::vector<InputEvent> events;
  if (!ParseInputScript(*text, events, error)) return false;
  SetScript(std::move(events));
  return true;
}

void HeadlessPlatform::Queue(InputEvent e) {
  events_.insert(events_.begin() + static_cast<long>(next_), std::move(e));
  // Passes on just the pending events, because SetScript sets next_ back to 0 and would otherwise
  // apply the finished ones again.
  SetScript(std::vector<InputEvent>(events_.begin() + static_cast<long>(next_), events_.end()));
}

void HeadlessPlatform::ApplyDueEvents() {
  const long frame = Time::frameCount();
  const double now = Time::timeAsDouble();
  while (next_ < events_.size()) {
    const InputEvent& e = events_[next_];
    // The tests are "at or after", so an event held back is not lost: a release put off from frame
    // 30 is still due in frame 31. The small tolerance takes up rounding in the summed time.
    bool due = e.byTime ? now >= e.time - 1e-9 : frame >= e.frame;
    // The list is in order of moment, so the first event not yet due ends the search.
    if (!due) break;
    switch (e.kind) {
      case InputEvent::Kind::Down: Input::PointerDown(e.position); break;
      case InputEvent::Kind::Move: Input::PointerMove(e.position); break;
      case InputEvent::Kind::Up: Input::PointerUp(e.position); break;
      case InputEvent::Kind::Text: Input::AddText(e.text); break;
      case InputEvent::Kind::Backspace: Input::AddBackspace(); break;
      case InputEvent::Kind::Submit: Input::Submit(); break;
    }
    ++next_;
    // A press and a release in the same frame would be lost as "held";
    // a release waits for the next frame after a press of this frame.
    if (next_ < events_.size() && e.kind == InputEvent::Kind::Down &&
        events_[next_].kind == InputEvent::Kind::Up)
      break;
  }
}

}  // namespace engine
