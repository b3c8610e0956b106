#pragma once
// The three operations of every full screen. Each screen decides what they
// do: usually Show activates it, Hide deactivates it (it stays loaded under
// the screen root for the next FindUI) and Close destroys it.

class UIInterface {
 public:
  virtual ~UIInterface() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Close() = 0;
};
