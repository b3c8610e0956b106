// Text input: focus by tapping, typed text, content types and limits,
// change and end events, placeholder and caret.

#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;

namespace {

// Drives an InputField through platform events and reads back its text, caret and notifications.
// Focus taps the field, then Type and Key each queue one event and run the frame that handles it;
// typed text reaches a field only while it has focus, whereas SetText works without it. Field
// wires its listeners to the fixture's changes and ends lists, which collect from every field a
// test makes.
class InputFieldTest : public tolvan::test::UITest {
 protected:
  InputField* Field(InputField::ContentType type = InputField::ContentType::Standard, int limit = 0) {
    RectTransform* box = Widget("Input", nullptr, {600, 100}, {0, 300});
    // Kept inactive while it is put together, so the InputField first becomes active with its
    // text, placeholder, type and limit already set.
    box->gameObject()->SetActive(false);
    box->gameObject()->AddComponent<Image>();
    // Anchors from (0, 0) to (1, 1) with zero extra size stretch the text over the whole box.
    Text* text = Widget("Text", box, {0, 0}, {}, {0, 0}, {1, 1})->gameObject()->AddComponent<Text>();
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleLeft;
    Text* hint = Widget("Placeholder", box, {0, 0}, {}, {0, 0}, {1, 1})->gameObject()->AddComponent<Text>();
    hint->SetText("Amount");
    InputField* f = box->gameObject()->AddComponent<InputField>();
    f->textComponent = text;
    f->placeholder = hint;
    f->contentType = type;
    f->characterLimit = limit;
    box->gameObject()->SetActive(true);
    // Added after activation, so the lists record only what happens from here on. The lambdas hold
    // the fixture's this pointer, not copies of the lists.
    f->onValueChanged.AddListener([this](const std::string& v) { changes.push_back(v); });
    f->onEndEdit.AddListener([this](const std::string& v) { ends.push_back(v); });
    return f;
  }
  void Type(const std::string& s) {
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = s;
    // Stamped for the coming frame, which is the one RunFrames(1) then runs.
    e.frame = Time::frameCount() + 1;
    platform->Queue(e);
    RunFrames(1);
  }
  void Key(InputEvent::Kind kind) {
    InputEvent e;
    e.kind = kind;
    e.frame = Time::frameCount() + 1;
    platform->Queue(e);
    RunFrames(1);
  }
  void Focus(InputField* f) {
    // A new field gets one frame of UI work before its centre is worked out for the tap. The three
    // frames afterwards give the tap time to turn into focus.
    RunFrames(1);
    TapAt(ScreenCentre(static_cast<RectTransform*>(f->transform())));
    RunFrames(3);
  }
  std::vector<std::string> changes, ends;
};

}  // namespace

TEST_F(InputFieldTest, TypingGoesToTheFocusedFieldOnly) {
  InputField* f = Field();
  // Text typed with nothing focused is dropped, not saved up: the changes checked below begin with
  // "Hello".
  Type("ignored");
  EXPECT_EQ(f->text(), "");
  Focus(f);
  ASSERT_TRUE(f->isFocused());
  EXPECT_TRUE(InputField::AnyFocused());
  EXPECT_FALSE(f->placeholder->gameObject()->activeSelf());
  Type("Hello");
  Type(" 世界");
  EXPECT_EQ(f->text(), "Hello 世界");
  // The caret counts characters: 5 letters, a space and 2 ideographs make 8, where UTF-8 bytes
  // would make 12.
  EXPECT_EQ(f->caretPosition(), 8);
  EXPECT_EQ(f->textComponent->text(), "Hello 世界");
  Key(InputEvent::Kind::Backspace);
  EXPECT_EQ(f->text(), "Hello 世") << "backspace removes a whole character";
  EXPECT_EQ(changes, (std::vector<std::string>{"Hello", "Hello 世界", "Hello 世"}));
  // Enter ends the edit.
  Key(InputEvent::Kind::Submit);
  EXPECT_FALSE(f->isFocused());
  EXPECT_FALSE(InputField::AnyFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"Hello 世"});
  Type("more");
  EXPECT_EQ(f->text(), "Hello 世");
}

TEST_F(InputFieldTest, ATapElsewhereEndsTheEdit) {
  InputField* f = Field();
  Focus(f);
  Type("abc");
  Tap(540, 100);  // empty screen
  RunFrames(3);
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"abc"});
  EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), nullptr);
}

TEST_F(InputFieldTest, ContentTypesAndTheLimitFilterWhatIsTyped) {
  using T = InputField::ContentType;
  struct Case {
    T type;
    int limit;
    std::vector<std::string> typed;
    std::string result;
  };
  // Characters that don't fit are dropped one by one and the rest kept. "1.5.2" loses its second
  // dot and gives 1.52, then "x7" adds only the 7. The limit counts accepted characters, so the
  // Pin "12a345" skips the a and stops at 1234.
  const Case cases[] = {
      {T::Standard, 5, {"abcdefg"}, "abcde"},
      {T::IntegerNumber, 0, {"-12a3", "-4"}, "-1234"},
      {T::DecimalNumber, 0, {"1.5.2", "x7"}, "1.527"},
      {T::Alphanumeric, 0, {"a b_c9!"}, "abc9"},
      {T::EmailAddress, 0, {"me@x@y .io"}, "me@xy.io"},
      {T::Pin, 4, {"12a345"}, "1234"},
      {T::Standard, 0, {"tab\tnew\nline"}, "tabnewline"},
  };
  for (const Case& c : cases) {
    InputField* f = Field(c.type, c.limit);
    Focus(f);
    for (const std::string& s : c.typed) Type(s);
    EXPECT_EQ(f->text(), c.result) << static_cast<int>(c.type);
    DestroyImmediate(f->gameObject());
  }
}

TEST_F(InputFieldTest, SettingTheTextNotifiesAndPasswordsAreHidden) {
  InputField* f = Field(InputField::ContentType::Password);
  f->SetText("secret");
  EXPECT_EQ(changes, std::vector<std::string>{"secret"});
  // Only the displayed text is masked, one star per letter; the change event above carried the
  // real text.
  EXPECT_EQ(f->textComponent->text(), "******");
  f->SetText("secret");  // unchanged: no event
  EXPECT_EQ(changes.size(), 1u);
  f->SetText("");
  EXPECT_TRUE(f->placeholder->gameObject()->activeSelf());
}

TEST_F(InputFieldTest, TheCaretBlinksAfterTheText) {
  InputField* f = Field();
  ASSERT_TRUE(f->caret) << "made when the template has none";
  EXPECT_FALSE(f->caret->gameObject()->activeSelf());
  Focus(f);
  Type("abc");
  ASSERT_TRUE(f->caret->gameObject()->activeSelf());
  // Right after the text, on its line.
  Text* t = f->textComponent.get();
  const TextLine& line = t->layout().lines.back();
  auto* caret = f->caret->rectTransform();
  // The caret's world position is brought into the text's own space, because the line rectangles
  // of the layout are given there.
  Vector3 inText = t->transform()->InverseTransformPoint(caret->position());
  EXPECT_NEAR(inText.x, line.rect.xMax(), 1e-2f);
  EXPECT_NEAR(inText.y, line.rect.center().y, 1e-2f);
  // Off for half of each blink, on again after.
  int on = 0;
  // 72 frames are 1.2 s. An even blink would be on for about 36 of them, and the bounds of 20 and
  // 52 leave room for starting at any point of a blink.
  for (int i = 0; i < 72; ++i) {
    RunFrames(1);
    on += f->caret->gameObject()->activeSelf() ? 1 : 0;
  }
  EXPECT_GT(on, 20);
  EXPECT_LT(on, 52);
}
