/*
 * Simulates an ad network: loads, shows, rewards and revenue come from countdowns and chance
 * draws. The public calls change one shared State, and listeners hear the outcome later, from
 * Tick, which a frame loop hook runs. Initialize needs a key set before it, and Load and
 * CreateView answer with a failure until its delay has run out. A full-screen ad passes from a
 * Slot, filled by Load, to the single presented ad, started by Show. Banners and MRECs each live
 * in a View that loads and refreshes by itself.
 */
#include "engine/ads/AdMediation.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/ads/AdPlaceholders.h"
#include "engine/app/FrameLoop.h"
#include "engine/app/Modules.h"
#include "engine/assets/Resources.h"
#include "engine/log/Debug.h"
#include "engine/random/Random.h"
#include "engine/storage/DataFolder.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

constexpr const char* kNetworkName = "SimulatedNetwork";
constexpr const char* kRewardLabel = "reward";
// Repeated subtraction rarely lands on exactly 0: taking 0.1 from 1.0 ten times leaves about
// 1.4e-16 in a double. The tolerance lets such a countdown end on the tenth tick instead of the
// eleventh.
constexpr double kDue = 1e-9;  // a countdown at or below this has run out

// The stock of one full-screen ad unit: empty, loading or ready. loading and ready are never both
// true, since Load starts nothing while either is set.
struct Slot {
  AdFormat format;
  std::string unit;
  bool loading = false;
  double loadLeft = 0;
  bool ready = false;
};

// One banner or MREC. During a refresh loading is true while state.loaded stays true, because the
// old ad remains until the new one arrives.
struct View {
  AdViewState state;
  bool loading = false;
  double loadLeft = 0;
  double refreshLeft = 0;
  // Belongs to the current ad, not to the view: each successful load sets it back to false.
  bool impressionPaid = false;
};

// The full-screen ad from the accepted Show until its hidden event, including the wait before it
// appears.
struct Presenting {
  PresentedAd ad;
  double displayLeft = 0;  // until the ad appears
  bool closeRequested = false;
};

struct State {
  std::string key;
  bool initStarted = false;
  bool initialized = false;
  double initLeft = 0;
  SdkEvent<> onInitialized;
  AdEvents events[4];
  AdSimulationSettings settings;
  std::vector<Slot> slots;
  std::vector<View> views;
  std::optional<Presenting> presented;
  std::vector<std::function<void()>> posted;
};

// Built on first use, so code that runs during static initialisation can already reach it.
State& S() {
  static State s;
  return s;
}

// The format's enum value is the index, so the array in State must grow with the enum.
AdEvents& EventsOf(AdFormat f) { return S().events[static_cast<int>(f)]; }

// Raised at the next tick, never inside the caller's call.
void Post(std::function<void()> fn) { S().posted.push_back(std::move(fn)); }

AdEvent MakeEvent(AdFormat f, const std::string& unit) {
  AdEvent e;
  e.format = f;
  e.adUnitId = unit;
  return e;
}

AdEvent MakeError(AdFormat f, const std::string& unit, AdErrorCode code, std::string message) {
  AdEvent e = MakeEvent(f, unit);
  e.errorCode = code;
  e.errorMessage = std::move(message);
  return e;
}

void PostLoadFailed(AdFormat f, const std::string& unit, AdErrorCode code, std::string message) {
  AdEvent e = MakeError(f, unit, code, std::move(message));
  // The lambda holds its own copy of the event, because the caller's strings may be gone by the
  // next tick.
  Post([e] { EventsOf(e.format).loadFailed.Invoke(e); });
}

void PostDisplayFailed(AdFormat f, const std::string& unit, AdErrorCode code, std::string message) {
  AdEvent e = MakeError(f, unit, code, std::move(message));
  Post([e] { EventsOf(e.format).displayFailed.Invoke(e); });
}

// A chance draw; certain outcomes draw nothing, so settings of 0 and 1
// leave the game's random sequence untouched.
bool Chance(float rate) {
  if (rate >= 1.0f) return true;
  if (rate <= 0.0f) return false;
  return Random::value() < rate;
}

// NaN fails the comparison and becomes 0, as negative values do; 1.7 becomes 1.
float Fraction(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }
// Infinity becomes 0 as well, since a countdown from it would never run out.
float Seconds(float v) { return v >= 0.0f && std::isfinite(v) ? v : 0.0f; }

// The pointer goes into a vector that Load may grow, so it must not be kept across a listener
// call.
Slot* FindSlot(AdFormat f, const std::string& unit) {
  for (auto& s : S().slots)
    if (s.format == f && s.unit == unit) return &s;
  return nullptr;
}

View* FindView(AdFormat f, const std::string& unit) {
  for (auto& v : S().views)
    if (v.state.format == f && v.state.adUnitId == unit) return &v;
  return nullptr;
}

// The outcome of a finished load: loaded, or load failed with the reason.
bool ResolveLoad(AdFormat f, const std::string& unit, AdEvent& out) {
  // Tested before the chance draw, so an offline load takes nothing from the random sequence.
  if (S().settings.offline) {
    out = MakeError(f, unit, AdErrorCode::NoNetwork, "No internet connection");
    return false;
  }
  if (!Chance(S().settings.fillRate)) {
    out = MakeError(f, unit, AdErrorCode::NoFill, "No fill");
    return false;
  }
  out = MakeEvent(f, unit);
  out.networkName = kNetworkName;
  return true;
}

// Works in two passes: the countdowns first, then the outcomes. A listener may call Load and so
// grow the slots, which would break a loop still running over them; for the same reason the due
// list holds keys, not pointers.
void TickSlots(double dt) {
  std::vector<std::pair<AdFormat, std::string>> due;
  for (auto& s : S().slots) {
    if (!s.loading) continue;
    s.loadLeft -= dt;
    if (s.loadLeft <= kDue) due.emplace_back(s.format, s.unit);
  }
  for (auto& [f, unit] : due) {
    Slot* s = FindSlot(f, unit);
    if (!s || !s->loading) continue;
    // Both flags are settled before the listener runs. It can therefore call Show on the ad just
    // loaded, or Load again after a failure; that retry first counts down on the next tick.
    s->loading = false;
    AdEvent e;
    bool filled = ResolveLoad(f, unit, e);
    s->ready = filled;
    if (filled) EventsOf(f).loaded.Invoke(e);
    else EventsOf(f).loadFailed.Invoke(e);
  }
}

// Advances the views in two passes like TickSlots, with at most one due entry per view and tick. A
// hidden view still finishes its load, but its impression waits and its refresh countdown stands
// still until it is shown. With a refresh of 10 s and a load latency of 1 s, a view that stays
// visible earns an impression about every 11 s.
void TickViews(double dt) {
  struct Due {
    AdFormat f;
    std::string unit;
    enum { LoadDone, Impression, Refresh } what;
  };
  std::vector<Due> due;
  for (auto& v : S().views) {
    if (v.loading) {
      v.loadLeft -= dt;
      if (v.loadLeft <= kDue) due.push_back({v.state.format, v.state.adUnitId, Due::LoadDone});
    } else if (v.state.visible && v.state.loaded && !v.impressionPaid) {
      due.push_back({v.state.format, v.state.adUnitId, Due::Impression});
    } else if (v.state.visible && v.state.loaded && S().settings.viewRefresh > 0) {
      v.refreshLeft -= dt;
      if (v.refreshLeft <= kDue) due.push_back({v.state.format, v.state.adUnitId, Due::Refresh});
    }
  }
  for (auto& d : due) {
    View* v = FindView(d.f, d.unit);
    if (!v) continue;  // destroyed by an earlier listener
    if (d.what == Due::Refresh) {
      // state.loaded is left alone, so the current ad stays in place while its successor loads.
      v->loading = true;
      v->loadLeft = Seconds(S().settings.loadLatency);
      continue;
    }
    if (d.what == Due::LoadDone) {
      if (!v->loading) continue;
      v->loading = false;
      // Set before the outcome is known: when a refresh fails, the old ad stays and the next
      // attempt comes after another full interval.
      v->refreshLeft = Seconds(S().settings.viewRefresh);
      AdEvent e;
      if (!ResolveLoad(d.f, d.unit, e)) {
        EventsOf(d.f).loadFailed.Invoke(e);
        continue;
      }
      v->state.loaded = true;
      v->impressionPaid = false;
      EventsOf(d.f).loaded.Invoke(e);
      // The loaded listener may have destroyed, replaced or hidden the view, so the old pointer is
      // not used again. A view still visible goes on to its impression in this same tick.
      v = FindView(d.f, d.unit);
      if (!v || !v->state.visible) continue;
    }
    // A loaded view that is on screen makes an impression once per ad.
    if (v->impressionPaid) continue;
    // Marked before the listener runs, and on the view itself, because v may no longer be valid
    // afterwards.
    v->impressionPaid = true;
    AdEvent e = MakeEvent(d.f, d.unit);
    e.networkName = kNetworkName;
    e.revenue = S().settings.revenuePerImpression;
    EventsOf(d.f).revenuePaid.Invoke(e);
  }
}

// Moves the presented ad on by at most one stage per tick: waiting, then on screen, then closed.
// The tick in which it appears adds nothing to elapsed; playing time counts from the next one.
void TickPresented(double dt) {
  auto& s = S();
  if (!s.presented) return;
  Presenting& p = *s.presented;
  // The event copies what it needs from p, which refers into s.presented and dangles once that is
  // reset. The hidden events below are sent after the reset.
  AdEvent e = MakeEvent(p.ad.format, p.ad.adUnitId);
  e.placement = p.ad.placement;
  e.networkName = kNetworkName;
  AdEvents& events = EventsOf(p.ad.format);

  if (!p.ad.appeared) {
    // The show was asked for at this frame or is still being set up.
    if (p.closeRequested) {
      // An ad closed before it appeared reports only hidden: no displayed, no revenue and no
      // reward.
      s.presented.reset();
      events.hidden.Invoke(e);
      return;
    }
    if (p.displayLeft > kDue) {
      p.displayLeft -= dt;
      if (p.displayLeft > kDue) return;
    }
    p.ad.appeared = true;
    events.displayed.Invoke(e);
    AdEvent rev = e;
    rev.revenue = s.settings.revenuePerImpression;
    events.revenuePaid.Invoke(rev);
    return;
  }

  p.ad.elapsed += dt;
  bool ended = p.ad.elapsed + kDue >= p.ad.duration;
  // Read before the reward goes out, so a close asked for earlier wins even if the ad reaches its
  // end in this tick, and no reward is given. A ClosePresented called by the reward listener is
  // seen on the next tick.
  bool close = p.closeRequested;
  if (!close && ended && p.ad.format == AdFormat::Rewarded && !p.ad.rewarded) {
    p.ad.rewarded = true;
    AdEvent r = e;
    r.rewardLabel = kRewardLabel;
    r.rewardAmount = 1;
    events.rewardReceived.Invoke(r);
    if (!s.presented) return;  // a listener cannot end the ad, but stay safe
  }
  const auto& st = s.settings;
  if (!close && !st.manualClose) {
    // With a duration of 5 and a closeDelay of 1, a watched ad closes at 6 s, one second after its
    // reward. Without watchToEnd and with closeEarlyAfter at 2, it closes at 2 s and the reward is
    // never reached.
    double closeAt = st.watchToEnd ? p.ad.duration + Seconds(st.closeDelay) : Seconds(st.closeEarlyAfter);
    close = p.ad.elapsed + kDue >= closeAt;
  }
  if (!close) return;
  // Cleared before the listener runs, so a hidden listener can show the next ad without being
  // refused because this one is still on screen.
  s.presented.reset();
  events.hidden.Invoke(e);
}

void InstallAdMediation() {
  AdMediation::Reset();
  // Unscaled time drives the countdowns, so changes to the game's time scale do not stretch or
  // stop an ad.
  FrameLoop::AddHook(FrameStage::Http, [] { AdMediation::Tick(Time::unscaledDeltaTime()); });
  // A settings file in the data folder sets the simulation for every run.
  std::error_code ec;
  auto file = DataFolder::Get() / "ads.json";
  // The error_code overload does not throw; a path that cannot be checked counts as absent and the
  // defaults stay.
  if (std::filesystem::exists(file, ec)) {
    std::string error;
    if (AdMediation::LoadSettingsFile(file, &error)) Debug::Log("ad simulation settings from " + file.string());
    else Debug::LogError("ad simulation settings ignored: " + error);
  }
}

}  // namespace

TOLVAN_ENGINE_MODULE(AdMediation, InstallAdMediation, AdMediation::Reset)

const char* ToString(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded";
    case AdFormat::Banner: return "Banner";
    case AdFormat::MRec: return "MRec";
  }
  // Reached only by a value that has no case above. Leaving out a default lets compilers warn when
  // a new format is not named here.
  return "Interstitial";
}

bool IsFullScreen(AdFormat format) { return format == AdFormat::Interstitial || format == AdFormat::Rewarded; }

const char* ToString(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::None: return "None";
    case AdErrorCode::NoFill: return "NoFill";
    case AdErrorCode::NoNetwork: return "NoNetwork";
    case AdErrorCode::NotInitialized: return "NotInitialized";
    case AdErrorCode::InvalidAdUnit: return "InvalidAdUnit";
    case AdErrorCode::AdNotReady: return "AdNotReady";
    case AdErrorCode::FullScreenAdAlreadyShowing: return "FullScreenAdAlreadyShowing";
    case AdErrorCode::DisplayFailed: return "DisplayFailed";
  }
  return "Unspecified";
}

// An event added to AdEvents has to be cleared here too, or its listeners would outlive Reset.
void AdEvents::Clear() {
  loaded.Clear();
  loadFailed.Clear();
  displayed.Clear();
  displayFailed.Clear();
  clicked.Clear();
  hidden.Clear();
  rewardReceived.Clear();
  revenuePaid.Clear();
}

void AdMediation::SetSdkKey(std::string key) { S().key = std::move(key); }

void AdMediation::Initialize() {
  auto& s = S();
  if (s.initStarted) return;
  // Returns before initStarted is set, so Initialize can be called again once a key is there.
  if (s.key.empty()) {
    Debug::LogError("ad mediation: no SDK key set, ads stay off");
    return;
  }
  s.initStarted = true;
  s.initLeft = Seconds(s.settings.initDelay);
}

bool AdMediation::IsInitialized() { return S().initialized; }

SdkEvent<>& AdMediation::OnInitialized() { return S().onInitialized; }

// Stores a copy with each number brought into range. Countdowns already running keep the length
// they started with, while offline and the fill rate are read when a load finishes, so a change
// reaches loads under way.
void AdMediation::Configure(const AdSimulationSettings& settings) {
  AdSimulationSettings c = settings;
  c.fillRate = Fraction(c.fillRate);
  c.displayFailRate = Fraction(c.displayFailRate);
  c.initDelay = Seconds(c.initDelay);
  c.loadLatency = Seconds(c.loadLatency);
  c.displayLatency = Seconds(c.displayLatency);
  c.adDuration = Seconds(c.adDuration);
  c.closeEarlyAfter = Seconds(c.closeEarlyAfter);
  c.closeDelay = Seconds(c.closeDelay);
  c.viewRefresh = Seconds(c.viewRefresh);
  // Written as a negated comparison so that NaN is caught along with negative amounts.
  if (!(c.revenuePerImpression >= 0) || !std::isfinite(c.revenuePerImpression)) c.revenuePerImpression = 0;
  S().settings = c;
}

const AdSimulationSettings& AdMediation::Settings() { return S().settings; }

bool AdMediation::LoadSettingsFile(const std::filesystem::path& file, std::string* error) {
  auto text = Assets::ReadFile(file);
  if (!text) {
    if (error) *error = "cannot read " + file.string();
    return false;
  }
  // Parsed into a local object, so a broken file leaves the current settings as they were.
  AdSimulationSettings settings;
  std::string why;
  if (!TryFromJsonText(*text, settings, &why)) {
    if (error) *error = file.string() + ": " + why;
    return false;
  }
  Configure(settings);
  return true;
}

AdEvents& AdMediation::Events(AdFormat format) { return EventsOf(format); }

void AdMediation::Load(AdFormat format, const std::string& adUnitId) {
  if (!IsFullScreen(format)) {
    Debug::LogError(std::string("ad mediation: Load is for full-screen formats, not ") + ToString(format));
    return;
  }
  if (!S().initialized) {
    PostLoadFailed(format, adUnitId, AdErrorCode::NotInitialized, "The SDK is not initialised");
    return;
  }
  if (adUnitId.empty()) {
    PostLoadFailed(format, adUnitId, AdErrorCode::InvalidAdUnit, "No ad unit id");
    return;
  }
  Slot* slot = FindSlot(format, adUnitId);
  if (!slot) {
    S().slots.push_back({format, adUnitId});
    // Fetched after push_back, which may have moved the slots.
    slot = &S().slots.back();
  }
  // The repeated call gets no event of its own; the caller hears of the load already under way, or
  // finds the ad through IsReady.
  if (slot->loading || slot->ready) return;  // one ad per unit at a time
  slot->loading = true;
  slot->loadLeft = S().settings.loadLatency;
}

bool AdMediation::IsReady(AdFormat format, const std::string& adUnitId) {
  Slot* slot = FindSlot(format, adUnitId);
  return slot && slot->ready;
}

void AdMediation::Show(AdFormat format, const std::string& adUnitId, const std::string& placement) {
  if (!IsFullScreen(format)) {
    Debug::LogError(std::string("ad mediation: Show is for full-screen formats, not ") + ToString(format));
    return;
  }
  auto& s = S();
  Slot* slot = FindSlot(format, adUnitId);
  if (!slot || !slot->ready) {
    PostDisplayFailed(format, adUnitId, AdErrorCode::AdNotReady, "No ad is ready for this unit");
    return;
  }
  // Comes before ready is cleared, so an ad refused here stays loaded for a later Show.
  if (s.presented) {
    PostDisplayFailed(format, adUnitId, AdErrorCode::FullScreenAdAlreadyShowing, "Another ad is on screen");
    return;
  }
  // Cleared already at the start of the show, so the unit's next ad can load while this one plays.
  // A display failure below uses the ad up as well.
  slot->ready = false;  // a shown ad is used up
  if (Chance(s.settings.displayFailRate)) {
    PostDisplayFailed(format, adUnitId, AdErrorCode::DisplayFailed, "The ad could not be displayed");
    return;
  }
  Presenting p;
  p.ad.format = format;
  p.ad.adUnitId = adUnitId;
  p.ad.placement = placement;
  // Fixed for this ad here; a later Configure does not change its length, though the closing rules
  // are read afresh on each tick.
  p.ad.duration = s.settings.adDuration;
  p.displayLeft = s.settings.displayLatency;
  s.presented = p;
}

void AdMediation::CreateView(AdFormat format, const std::string& adUnitId, AdViewPosition position) {
  if (IsFullScreen(format)) {
    Debug::LogError(std::string("ad mediation: CreateView is for banners and MRECs, not ") + ToString(format));
    return;
  }
  auto& s = S();
  // An existing view of the same format and unit goes first, which keeps the pair unique for
  // FindView. It is gone even if the new request is refused below.
  s.views.erase(std::remove_if(s.views.begin(), s.views.end(),
                               [&](const View& v) { return v.state.format == format && v.state.adUnitId == adUnitId; }),
                s.views.end());
  if (!s.initialized) {
    PostLoadFailed(format, adUnitId, AdErrorCode::NotInitialized, "The SDK is not initialised");
    return;
  }
  if (adUnitId.empty()) {
    PostLoadFailed(format, adUnitId, AdErrorCode::InvalidAdUnit, "No ad unit id");
    return;
  }
  View v;
  v.state.format = format;
  v.state.adUnitId = adUnitId;
  v.state.position = position;
  v.loading = true;
  v.loadLeft = s.settings.loadLatency;
  s.views.push_back(v);
}

void AdMediation::SetViewBackgroundColor(AdFormat format, const std::string& adUnitId, Color color) {
  if (View* v = FindView(format, adUnitId)) v->state.background = color;
}

// Works before the ad has loaded too: the wish is kept and the impression follows once the load is
// done. An unknown view is ignored.
void AdMediation::ShowView(AdFormat format, const std::string& adUnitId) {
  if (View* v = FindView(format, adUnitId)) v->state.visible = true;
}

// The loaded ad is kept, so showing the view again brings the same ad back without a second
// impression.
void AdMediation::HideView(AdFormat format, const std::string& adUnitId) {
  if (View* v = FindView(format, adUnitId)) v->state.visible = false;
}

void AdMediation::DestroyView(AdFormat format, const std::string& adUnitId) {
  auto& views = S().views;
  views.erase(std::remove_if(views.begin(), views.end(),
                             [&](const View& v) { return v.state.format == format && v.state.adUnitId == adUnitId; }),
              views.end());
}

// Not null from the accepted Show on, even before the ad appears; appeared tells the two apart.
// The pointer must not be kept across ticks, since closing the ad destroys the object.
const PresentedAd* AdMediation::Presented() {
  auto& p = S().presented;
  return p ? &p->ad : nullptr;
}

std::vector<AdViewState> AdMediation::Views() {
  std::vector<AdViewState> out;
  for (const auto& v : S().views) out.push_back(v.state);
  return out;
}

// Only leaves a request; the next tick removes the ad and sends hidden.
void AdMediation::ClosePresented() {
  if (auto& p = S().presented) p->closeRequested = true;
}

void AdMediation::ClickPresented() {
  auto& p = S().presented;
  if (!p) return;
  AdEvent e = MakeEvent(p->ad.format, p->ad.adUnitId);
  e.placement = p->ad.placement;
  e.networkName = kNetworkName;
  Post([e] { EventsOf(e.format).clicked.Invoke(e); });
}

void AdMediation::ClickView(AdFormat format, const std::string& adUnitId) {
  View* v = FindView(format, adUnitId);
  // A view that is hidden or has no ad yet cannot be clicked, and such a call passes without an
  // event.
  if (!v || !v->state.visible || !v->state.loaded) return;
  AdEvent e = MakeEvent(format, adUnitId);
  e.networkName = kNetworkName;
  Post([e] { EventsOf(e.format).clicked.Invoke(e); });
}

// The order matters: posted answers go out first, then initialisation, loads, views and the
// presented ad. The placeholders are synced last, so they see the state this tick ends with.
void AdMediation::Tick(double seconds) {
  auto& s = S();
  // Answers to calls made since the last tick.
  std::vector<std::function<void()>> posted;
  // Swapped out before the calls, so an answer that a listener posts waits for the next tick and
  // does not disturb this loop.
  posted.swap(s.posted);
  for (auto& fn : posted) fn();

  if (s.initStarted && !s.initialized) {
    s.initLeft -= seconds;
    if (s.initLeft <= kDue) {
      // Set before the event, so listeners can load ads and create views straight away.
      s.initialized = true;
      s.onInitialized.Invoke();
    }
  }
  TickSlots(seconds);
  TickViews(seconds);
  TickPresented(seconds);
  AdPlaceholders::Sync();
}

// Returns to the state before any key was set. Listeners go too, and pending answers, loads and a
// presented ad are dropped without an event, so callers have to subscribe and initialise again.
void AdMediation::Reset() {
  auto& s = S();
  s.key.clear();
  s.initStarted = false;
  s.initialized = false;
  s.initLeft = 0;
  s.onInitialized.Clear();
  for (auto& e : s.events) e.Clear();
  s.settings = AdSimulationSettings{};
  s.slots.clear();
  s.views.clear();
  s.presented.reset();
  s.posted.clear();
}

}  // namespace engine
