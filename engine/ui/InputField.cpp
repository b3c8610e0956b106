/*
 * Keeps an edited string, shows it through a text component and draws a blinking caret after its
 * last character. Text from SetText, Awake or the keyboard passes through Filter before it is
 * stored in text_, then Refresh brings the shown text, placeholder and caret in line.
 * ActivateInputField starts focus, DeactivateInputField and OnDisable end it, and those three keep
 * the shared focusedCount_ in step with each field's focused_ flag.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(InputField)

bool InputField::AnyFocused() { return focusedCount_ > 0; }

int InputField::caretPosition() const { return static_cast<int>(Utf8::Length(text_)); }

// Returns only the accepted part of typed, not the joined text; current supplies the length and
// any '.' or '@' already present. For a DecimalNumber with current "1.5", typing "2.3" gives "23",
// because the second dot is refused.
std::string InputField::Filter(const std::string& current, const std::string& typed) const {
  std::string out;
  size_t have = Utf8::Length(current);
  bool hasDot = current.find('.') != std::string::npos;
  bool hasAt = current.find('@') != std::string::npos;
  for (char32_t c : Utf8::Decode(typed)) {
    if (characterLimit > 0 && have >= static_cast<size_t>(characterLimit)) break;
    if (c < 0x20 || c == 0x7F || c == 0xFFFD) continue;  // control keys and broken bytes never enter the text
    bool ok = true;
    bool atStart = have == 0;
    switch (contentType) {
      case ContentType::IntegerNumber: ok = (c >= '0' && c <= '9') || (c == '-' && atStart); break;
      case ContentType::DecimalNumber:
        ok = (c >= '0' && c <= '9') || (c == '-' && atStart) || (c == '.' && !hasDot);
        if (c == '.') hasDot = true;
        break;
      case ContentType::Pin: ok = c >= '0' && c <= '9'; break;
      case ContentType::Alphanumeric:
        ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        break;
      case ContentType::EmailAddress:
        ok = c < 0x80 && c != ' ' && (c != '@' || !hasAt);
        if (c == '@') hasAt = true;
        break;
      default: break;
    }
    if (!ok) continue;
    Utf8::Append(out, c);
    ++have;
  }
  return out;
}

void InputField::SetText(std::string value) {
  std::string filtered = Filter("", Utf8::Sanitize(value));
  // Equal text is redrawn but not announced, so a listener that sets the same text again does not
  // loop.
  if (filtered == text_) {
    Refresh();
    return;
  }
  text_ = std::move(filtered);
  Refresh();
  onValueChanged.Invoke(text_);
}

void InputField::Awake() {
  Selectable::Awake();
  // Loading can fill text_ directly, past SetText, so it is cut here, without calling
  // onValueChanged.
  text_ = Filter("", Utf8::Sanitize(text_));
  EnsureCaret();
  Refresh();
}

void InputField::EnsureCaret() {
  if (caret || !textComponent) return;
  // A thin image inside the text's rectangle, so it shares its local space.
  GameObject* go = GameObject::CreateWith("Caret", std::make_unique<RectTransform>());
  go->transform()->SetParent(textComponent->transform(), false);
  Image* img = go->AddComponent<Image>();
  img->raycastTarget = false;
  img->color = caretColor;
  caret = img;
  go->SetActive(false);
}

void InputField::Refresh() {
  if (Text* t = textComponent.get()) {
    if (contentType == ContentType::Password || contentType == ContentType::Pin) {
      // Hidden characters show as asterisks.
      t->SetText(contentType == ContentType::Password ? std::string(Utf8::Length(text_), '*') : text_);
    } else {
      t->SetText(text_);
    }
  }
  if (Graphic* p = placeholder.get()) p->gameObject()->SetActive(text_.empty() && !focused_);
  PlaceCaret();
}

void InputField::PlaceCaret() {
  Image* img = caret.get();
  Text* t = textComponent.get();
  if (!img || !t) return;
  bool visible = focused_;
  if (visible && caretBlinkRate > 0) {
    // At 0.85 blinks per second a cycle takes about 1.18 s, and the caret shows for the first half
    // of it. Restarting blinkStart_ on focus or typing makes it visible at once; a rate of 0 keeps
    // it steady.
    double phase = std::fmod((Time::unscaledTime() - blinkStart_) * caretBlinkRate, 1.0);
    visible = phase < 0.5;
  }
  if (img->gameObject()->activeSelf() != visible) img->gameObject()->SetActive(visible);
  if (!visible) return;
  auto* crt = img->rectTransform();
  auto* trt = t->rectTransform();
  if (!crt || !trt) return;
  const TextLayout& l = t->layout();
  Rect r = trt->rect();
  float lineH = l.lineHeight > 0 ? l.lineHeight : static_cast<float>(t->fontSize);
  float x, yMid;
  if (!l.lines.empty()) {
    const TextLine& last = l.lines.back();
    x = last.rect.xMax();
    yMid = last.rect.center().y;
  } else {
    // No lines to follow, so the caret stands where the alignment would put text: value 5 gives
    // column 2 and row 1, the right edge at mid height.
    int col = static_cast<int>(t->alignment) % 3, row = static_cast<int>(t->alignment) / 3;
    x = col == 0 ? r.x : col == 1 ? r.center().x : r.xMax();
    yMid = row == 0 ? r.yMax() - lineH * 0.5f : row == 1 ? r.center().y : r.y + lineH * 0.5f;
  }
  crt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  crt->SetPivot({0, 0.5f});
  crt->SetSizeDelta({caretWidth, lineH});
  // Centre anchors make the parent's centre the reference point, so the centre is subtracted; the
  // pivot at x 0 puts the caret's left edge at x.
  crt->SetAnchoredPosition(Vector2{x, yMid} - r.center());
  img->color = caretColor;
}

void InputField::ActivateInputField() {
  if (!interactable || !isActiveAndEnabled()) return;
  if (!focused_) {
    focused_ = true;
    ++focusedCount_;
  }
  blinkStart_ = Time::unscaledTime();
  Refresh();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  --focusedCount_;
  Refresh();
  onEndEdit.Invoke(text_);
}

void InputField::OnSelect() { ActivateInputField(); }

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnDisable() {
  Selectable::OnDisable();
  if (focused_) {
    // Cleared before the selection is dropped, so a DeactivateInputField call coming from
    // OnDeselect returns early, without onEndEdit.
    focused_ = false;
    --focusedCount_;
    if (EventSystem::current().currentSelectedGameObject() == gameObject())
      EventSystem::current().SetSelectedGameObject(nullptr);
  }
}

void InputField::Update() {
  if (!focused_) return;
  if (!interactable) {
    EventSystem::current().SetSelectedGameObject(nullptr);
    DeactivateInputField();
    return;
  }
  std::string next = text_;
  if (int n = Input::backspaces(); n > 0) next = Utf8::DropLast(next, static_cast<size_t>(n));
  // Backspaces come off first, so the room they free counts for the limit: "hello" with limit 5,
  // one backspace and "y" becomes "helly".
  if (!Input::inputString().empty()) next += Filter(next, Input::inputString());
  if (next != text_) {
    text_ = std::move(next);
    blinkStart_ = Time::unscaledTime();
    Refresh();
    onValueChanged.Invoke(text_);
  } else {
    PlaceCaret();
  }
  if (Input::submitPressed()) {
    // Ends the edit; the selection goes too so the next press starts afresh.
    if (EventSystem::current().currentSelectedGameObject() == gameObject())
      EventSystem::current().SetSelectedGameObject(nullptr);
    // Does nothing if clearing the selection already ended the edit through OnDeselect, so
    // onEndEdit runs once.
    DeactivateInputField();
  }
}

}  // namespace engine
