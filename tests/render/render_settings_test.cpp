// Fog, sky and the depth-fog effect as the game changes them per level,
// and HTML colour text.

#include <gtest/gtest.h>

#include "engine/object/SceneManager.h"
#include "engine/render/ColorUtility.h"
#include "engine/render/DepthFogEffect.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SceneSettings.h"
#include "tests/render/RenderTestSupport.h"

using namespace engine;

namespace {

class RenderSettingsTest : public tolvan::test::RenderTest {};

TEST_F(RenderSettingsTest, FogCoversSurfacesByDistance) {
  struct Case {
    bool on;
    FogMode mode;
    float start, end, density, distance, expected;
  };
  // Linear fog is the distance past the start divided by the range, held between 0 and 1: 150 /
  // 300 = 0.5, while 450 / 300 is cut to 1. In the exponential rows density times distance is 0.01
  // * 100 = 1, and since 1 squared is still 1 both modes expect the same value.
  const Case cases[] = {
      {false, FogMode::Linear, 0, 300, 0, 150, 0},
      {true, FogMode::Linear, 0, 300, 0, 0, 0},
      {true, FogMode::Linear, 0, 300, 0, 150, 0.5f},
      {true, FogMode::Linear, 0, 300, 0, 450, 1},
      {true, FogMode::Linear, 50, 150, 0, 25, 0},
      {true, FogMode::Linear, 100, 100, 0, 100, 1},  // empty range: all or nothing
      {true, FogMode::Exponential, 0, 0, 0.01f, 100, 1 - std::exp(-1.0f)},
      {true, FogMode::ExponentialSquared, 0, 0, 0.01f, 100, 1 - std::exp(-1.0f)},
  };
  for (const auto& c : cases) {
    // The settings are static, so each case writes all five and nothing carries over from the case
    // before.
    RenderSettings::fog = c.on;
    RenderSettings::fogMode = c.mode;
    RenderSettings::fogStartDistance = c.start;
    RenderSettings::fogEndDistance = c.end;
    RenderSettings::fogDensity = c.density;
    EXPECT_NEAR(RenderSettings::FogFactor(c.distance), c.expected, 1e-5f)
        << "mode " << static_cast<int>(c.mode) << " at " << c.distance;
  }
}

TEST_F(RenderSettingsTest, TheSkyAlwaysHasATintAndRunsStartFromTheDefaults) {
  EXPECT_EQ(RenderSettings::skybox().shader, "sky");
  // The extra parentheses keep the commas inside the braces from being read as separators between
  // macro arguments.
  EXPECT_EQ(RenderSettings::skybox().GetColor("_Tint"), (Color{0.5f, 0.5f, 0.5f, 1}));
  RenderSettings::skybox().SetColor("_Tint", Color::red());
  RenderSettings::fog = true;
  RenderSettings::fogColor = Color::green();
  RenderSettings::SetSkybox(nullptr);
  EXPECT_EQ(RenderSettings::skybox().GetColor("_Tint"), (Color{0.5f, 0.5f, 0.5f, 1})) << "null restores the default sky";

  // The tint is changed once more so that the restart has something to undo.
  RenderSettings::skybox().SetColor("_Tint", Color::red());
  // A new run (Application::Initialise after Shutdown) starts clean.
  TearDown();
  // The framework calls TearDown again after the test body, so the fixture must be set up again by
  // then.
  SetUp();
  EXPECT_FALSE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::skybox().GetColor("_Tint"), (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(RenderSettingsTest, ASceneSetsFogAndSkyWhenBuilt) {
  ASSERT_TRUE(SceneManager::LoadScene("render_settings"));
  EXPECT_TRUE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::fogMode, FogMode::Linear);
  EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 300);
  EXPECT_EQ(RenderSettings::fogColor, (Color{0x9F / 255.0f, 0xD4 / 255.0f, 1, 1}));
  EXPECT_EQ(RenderSettings::skybox().GetColor("_Tint"), (Color{0x6E / 255.0f, 0xC6 / 255.0f, 1, 1}));

  // The depth-fog effect sits somewhere under the game's object and is found there.
  GameObject* holder = World::Get().roots()[1]->gameObject();
  // The search starts at the scene's second root, so reordering the roots in the scene would break
  // this lookup.
  auto* effect = holder->GetComponentInChildren<DepthFogEffect>();
  ASSERT_TRUE(effect);
  EXPECT_EQ(DepthFogEffect::Active(), effect);
  effect->fogColor = Color{1, 0, 0, 1};
  EXPECT_FLOAT_EQ(effect->Density(effect->startDistance), 0);
  // Beyond the end distance the density stays at its maximum instead of growing further.
  EXPECT_FLOAT_EQ(effect->Density(effect->endDistance + 50), effect->maxDensity);
  effect->fogColor.a = 0;  // a colour that did not parse is transparent black: no tint
  EXPECT_FLOAT_EQ(effect->Density(1000), 0);
  effect->SetEnabled(false);
  EXPECT_EQ(DepthFogEffect::Active(), nullptr);

  ASSERT_TRUE(Light::Main());
  // A light pitched down by 50 degrees has a y direction of -sin(50°), about -0.766.
  EXPECT_NEAR(Light::Main()->direction().y, -std::sin(50 * kDeg2Rad), 1e-4f);
}

TEST(ColorUtilityTest, HtmlColourText) {
  struct Case {
    const char* text;
    bool ok;
    Color expected;
  };
  // Short forms double each digit, so F80 reads as FF8800, and 0x88 is 136. "#FF88" has four
  // digits and is therefore red, green, blue and alpha: FF, FF, 88, 88. Seven digits fit no form
  // and are refused.
  const Case cases[] = {
      {"#FF8800", true, {1, 136 / 255.0f, 0, 1}},
      {"#ff880080", true, {1, 136 / 255.0f, 0, 128 / 255.0f}},
      {"#F80", true, {1, 136 / 255.0f, 0, 1}},
      {"#F808", true, {1, 136 / 255.0f, 0, 136 / 255.0f}},
      {"red", true, {1, 0, 0, 1}},
      {"Cyan", true, {0, 1, 1, 1}},
      {"FF8800", false, {}},  // the game puts "#" in front itself
      {"#FF88", true, {1, 1, 136 / 255.0f, 136 / 255.0f}},
      {"#FF88001", false, {}},
      {"#GG0000", false, {}},
      {"#", false, {}},
      {"", false, {}},
      {"reddish", false, {}},
  };
  for (const auto& c : cases) {
    // The unusual starting colour makes a write by a failed parse visible.
    Color out{0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_EQ(ColorUtility::TryParseHtmlString(c.text, out), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(out, c.expected) << c.text;
    else EXPECT_EQ(out, (Color{0.1f, 0.2f, 0.3f, 0.4f})) << c.text << " must leave the colour alone";
  }
  EXPECT_EQ(ColorUtility::ToHtmlStringRGB({1, 136 / 255.0f, 0, 1}), "FF8800");
  // Channels are rounded to the nearest step: 0.5 * 255 = 127.5 becomes 128, which is 80 in hex.
  EXPECT_EQ(ColorUtility::ToHtmlStringRGBA({1, 0, 0, 0.5f}), "FF000080");
}

}  // namespace
