#pragma once
// A one-line text input. A press on it gives it the keyboard focus; typed
// text from the platform (engine::Input) is appended at the caret (the end
// of the text), backspace removes the last character, submit (Enter) or a
// press elsewhere ends the edit. The shown text goes to `textComponent`,
// the `placeholder` shows while the text is empty, and a caret image blinks
// after the text while focused (made at run time unless the template has one).
//
// The window backend should turn on the platform's text input while
// InputField::AnyFocused() is true (SDL_StartTextInput).

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class InputField : public Selectable, public ISelectHandler, public IDeselectHandler {
  TOLVAN_COMPONENT(InputField, Selectable)
 public:
  enum class ContentType { Standard = 0, IntegerNumber = 1, DecimalNumber = 2, Alphanumeric = 3, EmailAddress = 4, Password = 5, Pin = 6 };

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  Ref<Image> caret;
  int characterLimit = 0;  // 0: no limit
  ContentType contentType = ContentType::Standard;
  float caretBlinkRate = 0.85f;  // blinks per second
  float caretWidth = 3;
  Color caretColor{0.2f, 0.2f, 0.2f, 1};

  static auto tolvan_fields() {
    return std::tuple_cat(Selectable::tolvan_fields(),
                          std::make_tuple(Field<InputField, std::string>{"text", &InputField::text_},
                                          TOLVAN_FIELD_ENTRY(textComponent), TOLVAN_FIELD_ENTRY(placeholder),
                                          TOLVAN_FIELD_ENTRY(caret), TOLVAN_FIELD_ENTRY(characterLimit),
                                          TOLVAN_FIELD_ENTRY(contentType), TOLVAN_FIELD_ENTRY(caretBlinkRate),
                                          TOLVAN_FIELD_ENTRY(caretWidth), TOLVAN_FIELD_ENTRY(caretColor)));
  }

  // Called with the new text whenever it changes (typing or SetText).
  UIEvent<const std::string&> onValueChanged;
  // Called with the text when an edit ends.
  UIEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Sets the text (cut to the limit and the content type) and notifies.
  void SetText(std::string value);
  bool isFocused() const { return focused_; }
  // Caret position in characters (always the end of the text).
  int caretPosition() const;
  void ActivateInputField();
  void DeactivateInputField();
  static bool AnyFocused();

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnSelect() override;
  void OnDeselect() override;

 private:
  // Keeps the characters the content type and the limit allow.
  std::string Filter(const std::string& current, const std::string& typed) const;
  void Refresh();
  void EnsureCaret();
  void PlaceCaret();

  std::string text_;
  bool focused_ = false;
  double blinkStart_ = 0;
  static inline int focusedCount_ = 0;
};

}  // namespace engine
