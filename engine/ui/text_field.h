#pragma once
// A one-line text entry: the player types into it while it is the event
// system's selection (click it, Tab to it, or select it from code). Text comes
// from the input's typed text (SDL text input on the desktop: keyboard
// layouts, dead keys, accents and other UTF-8), with backspace, delete, the
// caret keys (left, right, home, end), a length limit in characters, Enter to
// submit and Tab / shift+Tab to move to the next / previous control.
// Control characters and broken UTF-8 never enter the text.
// Main thread only.

#include <string>
#include <string_view>

#include "engine/signal.h"
#include "engine/ui/ui.h"

namespace cc {

class TextField : public Selectable {
 public:
  int characterLimit = 0;   // at most this many characters (code points); 0 or less: no limit
  Ref<Text> textComponent;  // shows the text, with the caret while focused
  Ref<Text> placeholder;    // shown while the text is empty
  std::string caretMark = "|";
  Signal<std::string> onValueChanged;
  Signal<std::string> onSubmitText;  // Enter; with no listener, Enter moves to the next control

  const std::string& text() const { return text_; }
  // Replaces the text (cut to the limit, cleaned); the caret goes to the end. Notifies when it changes.
  void setText(std::string_view text);
  size_t caret() const { return caret_; }  // in characters from the start
  void setCaret(size_t position);
  size_t length() const;  // in characters
  bool focused() const { return selected(); }

  // Editing, as the keys do it (also for tests and code).
  void insert(std::string_view typed);
  void backspace();
  void deleteForward();
  void submit();

  void onPointerDown(PointerEvent& e) override;  // focuses, caret at the end
  void onSubmit() override { submit(); }
  // While focused it keeps the arrows, Space, Return and Tab from keyboard navigation.
  bool takesTextKeys() const override { return true; }
  void onFrame() override;      // the frame's typed input, while focused
  void onLateFrame() override;  // tints, and shows the text and the caret
  static void describe(Describe<TextField>& d);

 private:
  void handleKey(const std::string& key, bool shift);
  void changed();
  std::string text_;
  size_t caret_ = 0;
};

// The selected text field of the engine's current event system, or null.
TextField* focusedTextField(Engine& e);
// Moves the selection to the next (or previous) interactable control of the
// screen on top, in hierarchy order, wrapping around; the first one when
// nothing is selected.
void selectNextControl(Engine& e, bool backwards = false);
// Valid UTF-8 of `text` without control characters (broken sequences dropped).
std::string cleanTypedText(std::string_view text);

}  // namespace cc
