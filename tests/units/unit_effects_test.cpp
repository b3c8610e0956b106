// The trigger relay of track parts, the self-running effects, the flying
// diamond, greying widgets and vibration.

#include <gtest/gtest.h>

#include <string>

#include "core/Pool.h"
#include "core/User.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Template.h"
#include "engine/physics/Collider.h"
#include "engine/system/SystemServices.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMaterial.h"
#include "game/Parts/PartBase.h"
#include "tests/support/TestWorld.h"
#include "units/ColliderCheck.h"
#include "units/EffectParam.h"
#include "units/EffectRotate.h"
#include "units/FlyGoldItem.h"
#include "units/PostEffectGray.h"
#include "units/Vibrator.h"

using namespace engine;

namespace {

// Tests small behaviours of game objects by building them in a test world, driving them and
// checking what they leave behind. For contacts, a ColliderCheck receives OnTriggerEnter, tests
// the tag and passes accepted contacts to its Own part, here a CountingPart that counts them.
// Timed effects are advanced with RunSeconds and then looked for in the Pool, and vibrations are
// read back from the SystemServices record. That record and the time scale are static, so the
// tests clear the first before use and the spinning test sets the second back.
class CountingPart : public PartBase {
  TOLVAN_COMPONENT(CountingPart, PartBase)
 public:
  int floors = 0;
  int enters = 0;
  void TriggerFloor() override { ++floors; }
  void TriggerEnter(Collider&) override { ++enters; }
};
TOLVAN_REGISTER_COMPONENT(CountingPart)

class UnitEffectsTest : public tolvan::test::WorldTest {
 protected:
  // A collider on an object with the given tag, as the squad's or a member's.
  Collider* Toucher(const char* tag) {
    GameObject* go = GameObject::Create(tag);
    go->SetTag(tag);
    return go->AddComponent<BoxCollider>();
  }
  ColliderCheck* Relay(CountingPart* part, CheckTagEnum tag, bool once, bool floor) {
    GameObject* go = GameObject::Create("relay");
    // Stays open until return, so the relay already has its part, tag and flags when the scope
    // closes.
    World::BuildScope scope;
    auto* relay = go->AddComponent<ColliderCheck>();
    relay->Own = part;
    relay->CheckTag = tag;
    relay->CheckOnce = once;
    relay->TriggerFloor = floor;
    return relay;
  }
};

}  // namespace

TEST_F(UnitEffectsTest, RelaysPassOnTheContactsTheirTagAccepts) {
  struct Case {
    CheckTagEnum tag;
    const char* toucher;
    bool accepted;
  };
  // The first two kinds accept their own tag and refuse the other one. Player_Monster is wider
  // than its name: it must take an Untagged object, which carries neither tag, while plain Player
  // must refuse the same object.
  const Case cases[] = {
      {CheckTagEnum::Player, "Player", true},          {CheckTagEnum::Player, "Monster", false},
      {CheckTagEnum::Monster, "Monster", true},        {CheckTagEnum::Monster, "Player", false},
      {CheckTagEnum::Player_Monster, "Untagged", true}, {CheckTagEnum::Player, "Untagged", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.toucher) + " on relay " + std::to_string(static_cast<int>(c.tag)));
    auto* part = GameObject::Create("part")->AddComponent<CountingPart>();
    ColliderCheck* relay = Relay(part, c.tag, false, false);
    relay->OnTriggerEnter(*Toucher(c.toucher));
    EXPECT_EQ(part->enters, c.accepted ? 1 : 0);
    EXPECT_EQ(part->floors, 0);
  }
}

TEST_F(UnitEffectsTest, ARelayReportsOnceWhenAskedAndFloorsAsFloors) {
  // One part serves the relays below, so its counts add up: enters goes from 1 to 3 and then
  // stays, while the floor relay raises floors to 1 instead of adding an enter.
  auto* part = GameObject::Create("part")->AddComponent<CountingPart>();
  ColliderCheck* once = Relay(part, CheckTagEnum::Player, true, false);
  Collider* squad = Toucher("Player");
  Collider* stranger = Toucher("Untagged");
  once->OnTriggerEnter(*stranger);  // not accepted: does not use up the one report
  once->OnTriggerEnter(*squad);
  once->OnTriggerEnter(*squad);
  EXPECT_EQ(part->enters, 1);
  ColliderCheck* every = Relay(part, CheckTagEnum::Player_Monster, false, false);
  every->OnTriggerEnter(*squad);
  every->OnTriggerEnter(*stranger);
  EXPECT_EQ(part->enters, 3);
  ColliderCheck* floor = Relay(part, CheckTagEnum::Player, true, true);
  floor->OnTriggerEnter(*squad);
  EXPECT_EQ(part->floors, 1);
  EXPECT_EQ(part->enters, 3);
  // A relay that belongs to no part ignores everything.
  ColliderCheck* orphan = Relay(nullptr, CheckTagEnum::Player_Monster, false, false);
  // The squad's collider would pass this tag check, so it is the null Own that must keep entered()
  // false.
  orphan->OnTriggerEnter(*squad);
  EXPECT_FALSE(orphan->entered());
}

TEST_F(UnitEffectsTest, AHiddenFloorTriggerHidesItsMarkers) {
  // Both relays set TriggerShow to false, but just the first is a floor trigger. The marker must
  // end up hidden and the sign must stay, so the flag has no such effect on a relay that is not
  // for floors.
  const char* kTemplate = R"({"name": "part", "components": [{"type": "CountingPart"}],
    "children": [
      {"name": "trigger", "components": [{"type": "ColliderCheck", "Own": "", "TriggerFloor": true, "TriggerShow": false}],
       "children": [{"name": "marker"}]},
      {"name": "gate", "components": [{"type": "ColliderCheck", "Own": "", "TriggerShow": false}],
       "children": [{"name": "sign"}]}]})";
  std::string error;
  GameObject* t = BuildTemplate(Json::parse(kTemplate), &error);
  ASSERT_NE(t, nullptr) << error;
  GameObject* part = Instantiate(t);
  EXPECT_FALSE(part->transform()->Find("trigger/marker")->gameObject()->activeSelf());
  EXPECT_TRUE(part->transform()->Find("gate/sign")->gameObject()->activeSelf());
  auto* relay = part->transform()->Find("trigger")->gameObject()->GetComponent<ColliderCheck>();
  // Own has to point at the part of this instance; a reference still leading to the template's
  // part would send contacts to the wrong object.
  EXPECT_EQ(relay->Own.get(), part->GetComponent<CountingPart>());
}

TEST_F(UnitEffectsTest, OneShotEffectsGoBackToThePoolAfterTheirDuration) {
  struct Case {
    const char* name;
    bool selfReturning;
  };
  const Case cases[] = {{"effect_dead", true},    {"effect_diamond", true}, {"effect_add", true},
                        {"effect_reduce", true},  {"effect_jump", true},    {"effect_money", true},
                        {"effect_revive", true},  {"effect_trail", false},  {"effect_jiaoyin", false},
                        {"water", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = std::string("Effect/") + c.name;
    GameObject* fx = Pool::Instance()->Get(path);
    ASSERT_NE(fx, nullptr);
    EffectParam* param = fx->GetComponent<EffectParam>();
    bool timed = param && param->AutoDestroy;
    EXPECT_EQ(timed, c.selfReturning);
    if (!timed) {
      // Three seconds is longer than the 2 second ceiling checked below for timed effects, so an
      // effect that wrongly returned itself would be gone by now.
      RunSeconds(3);
      EXPECT_TRUE(fx->activeSelf());
      Pool::Instance()->Recycle(fx);
      continue;
    }
    EXPECT_GT(param->Duration, 0.0f);
    EXPECT_LE(param->Duration, 2.0f);
    // Brackets the end by 0.05 s on either side: with a duration of 1 s the effect must be active
    // at 0.95 s and back in the pool at 1.05 s.
    RunSeconds(param->Duration - 0.05f);
    EXPECT_TRUE(fx->activeSelf());
    RunSeconds(0.1);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(Pool::Instance()->IdleCount(path), 1u);
    // Reused, it runs its full time again.
    GameObject* again = Pool::Instance()->Get(path);
    // The pool must hand out the idle object again, with its clock back at zero; a left-over
    // elapsed time would cut the second run short.
    EXPECT_EQ(again, fx);
    EXPECT_EQ(again->GetComponent<EffectParam>()->elapsed(), 0.0f);
    Pool::Instance()->Recycle(again);
  }
}

TEST_F(UnitEffectsTest, SpinningIgnoresTheTimeScale) {
  GameObject* go = GameObject::Create("spinner");
  auto* spin = go->AddComponent<EffectRotate>();
  spin->SpeedY = 90;
  // With the scale at zero, scaled time stands still, so the turning must come from unscaled time:
  // 90 degrees a second for 0.5 s gives 45.
  Time::SetTimeScale(0);
  RunSeconds(0.5);
  Time::SetTimeScale(1);
  EXPECT_NEAR(go->transform()->localEulerAngles().y, 45.0f, 0.1f);
}

TEST_F(UnitEffectsTest, AFlyingDiamondReachesTheCounterAndGoesBack) {
  GameObject* go = Pool::Instance()->Get("UI/FlyGoldItem");
  ASSERT_NE(go, nullptr);
  auto* item = go->GetComponent<FlyGoldItem>();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->time, 1.0f);
  item->StartFly({1, 2, 3}, {-4, 6});
  EXPECT_EQ(go->transform()->position(), (Vector3{1, 2, 3}));
  EXPECT_NEAR(go->transform()->localScale().x, 0.9f, 1e-6f);
  RunSeconds(0.5);
  Vector3 half = go->transform()->position();
  // From 1 to -4 is 5 units. Below -3 means more than 4 of them are done, where a steady speed
  // would be at -1.5.
  EXPECT_LT(half.x, -3.0f);  // ease-out: most of the way there at half time
  RunSeconds(0.55);
  EXPECT_FALSE(go->activeSelf());
  EXPECT_EQ(Pool::Instance()->IdleCount("UI/FlyGoldItem"), 1u);
}

TEST_F(UnitEffectsTest, GreyingSwapsTheMaterialOfEveryImageBelow) {
  GameObject* group = GameObject::CreateWith("group", std::make_unique<RectTransform>());
  auto* gray = group->AddComponent<PostEffectGray>();
  Image* images[2];
  for (Image*& image : images) {
    GameObject* go = GameObject::CreateWith("image", std::make_unique<RectTransform>());
    go->transform()->SetParent(group->transform(), false);
    image = go->AddComponent<Image>();
  }
  // Switched off before greying, so the test covers inactive images too; a search that skips
  // inactive children would leave this one in colour.
  images[1]->gameObject()->SetActive(false);
  gray->Gray(true);
  for (Image* image : images) EXPECT_EQ(image->materialForRendering()->shader, UIShader::Grayscale);
  gray->Gray(false);
  for (Image* image : images) EXPECT_EQ(image->materialForRendering()->shader, UIShader::Default);
}

TEST_F(UnitEffectsTest, ShakingHonoursTheVibrationSetting) {
  // The record is static, so vibrations noted earlier must go before events are counted.
  SystemServices::ClearEvents();
  User::Instance()->Data().OpenShake = false;
  Extension::Shake(Vibrator::Instance(), Vibration::MEDIUM);
  EXPECT_TRUE(SystemServices::events().empty());
  User::Instance()->Data().OpenShake = true;
  Extension::Shake(Vibrator::Instance(), Vibration::MEDIUM);
  Extension::Shake(Vibrator::Instance(), Vibration::SHORT);
  ASSERT_EQ(SystemServices::events().size(), 2u);
  EXPECT_EQ(SystemServices::events()[0].kind, SystemEvent::Kind::Vibrate);
  EXPECT_EQ(SystemServices::events()[0].milliseconds, 250);
  EXPECT_EQ(SystemServices::events()[1].milliseconds, 100);
}

// A long session vibrates at every contact; the record of vibrations keeps
// only the latest ones instead of growing with the session.
TEST_F(UnitEffectsTest, TheVibrationRecordStaysBounded) {
  SystemServices::ClearEvents();
  User::Instance()->Data().OpenShake = true;
  const std::size_t total = SystemServices::kMaxRecordedEvents * 40;
  // Just the last call is LONG. Its 500 ms at the back shows that old entries are dropped; a
  // record that refused new ones when full would end with a SHORT of 100 ms.
  for (std::size_t i = 0; i < total; ++i)
    Extension::Shake(Vibrator::Instance(), i + 1 == total ? Vibration::LONG : Vibration::SHORT);
  ASSERT_EQ(SystemServices::events().size(), SystemServices::kMaxRecordedEvents);
  EXPECT_EQ(SystemServices::events().back().milliseconds, 500) << "the latest is kept";
  EXPECT_EQ(SystemServices::events().front().kind, SystemEvent::Kind::Vibrate);
}
