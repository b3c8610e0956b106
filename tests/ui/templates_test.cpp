// Every screen template under UI/ and UtilityUI/ loads cleanly: valid JSON,
// known components, and every sprite, font and reference it names exists.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/Resources.h"
#include "engine/log/Debug.h"
#include "engine/object/GameObject.h"
#include "tests/support/TestWorld.h"
#include "ui/UIRoot.h"

using namespace engine;

namespace {
// Walks two asset folders on disk, turns each template file name into a resource path and
// instantiates it under the UI root, so a new template is covered without touching the test.
class ScreenTemplatesTest : public tolvan::test::WorldTest {};
}  // namespace

TEST_F(ScreenTemplatesTest, EveryScreenTemplateLoadsWithoutErrors) {
  const auto assets = tolvan::test::SourceDir() / "assets";
  int checked = 0;
  for (const char* folder : {"UI", "UtilityUI"}) {
    for (const auto& entry : std::filesystem::directory_iterator(assets / folder)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      // These also have the extension .json and pass the check above, but are not screens.
      if (entry.path().string().ends_with(".sprite.json")) continue;
      std::string path = std::string(folder) + "/" + entry.path().stem().string();
      // Catches messages from both loading and instantiating, separately for each template.
      LogCapture log;
      GameObject* copy = nullptr;
      if (const GameObject* tpl = Resources::LoadPrefab(path)) copy = Instantiate(tpl, UIRoot::Instance()->transform());
      EXPECT_NE(copy, nullptr) << path;
      for (const auto& line : log.lines()) {
        EXPECT_NE(line.level, LogLevel::Error) << path << ": " << line.text;
      }
      if (copy) DestroyImmediate(copy);
      ++checked;
    }
  }
  // Without a minimum, folders holding no templates would let the test pass unchecked.
  EXPECT_GE(checked, 3);
}
