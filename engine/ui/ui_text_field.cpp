#include <algorithm>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/text/utf8.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_describe.h"

namespace cc {

namespace {

// Byte offsets of each character's start, plus the end.
std::vector<size_t> characterStarts(const std::string& s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
  starts.push_back(s.size());
  return starts;
}

// The length of the valid UTF-8 sequence at s[i], or 0 when it is broken or a C1 control character.
size_t sequenceAt(std::string_view s, size_t i) {
  char32_t c = 0;
  const size_t n = utf8::sequenceAt(s, i, c);
  if (n == 0 || (c >= 0x80 && c < 0xA0)) return 0;
  return n;
}

}  // namespace

std::string cleanTypedText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t n = sequenceAt(text, i);
    if (n == 0) {
      ++i;
      continue;
    }
    auto b = static_cast<unsigned char>(text[i]);
    if (n > 1 || (b >= 0x20 && b != 0x7F)) out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

size_t TextField::length() const { return characterStarts(text_).size() - 1; }

void TextField::setCaret(size_t position) { caret_ = std::min(position, length()); }

void TextField::changed() { onValueChanged.emit(text_); }

void TextField::setText(std::string_view text) {
  std::string clean = cleanTypedText(text);
  if (characterLimit > 0) {
    auto starts = characterStarts(clean);
    if (starts.size() - 1 > size_t(characterLimit)) clean.resize(starts[size_t(characterLimit)]);
  }
  bool differs = clean != text_;
  text_ = std::move(clean);
  caret_ = length();
  if (differs) changed();
}

void TextField::insert(std::string_view typed) {
  std::string clean = cleanTypedText(typed);
  auto adding = characterStarts(clean);
  size_t room = characterLimit > 0 ? size_t(std::max(0, characterLimit - int(length()))) : adding.size() - 1;
  size_t take = std::min(room, adding.size() - 1);
  if (take == 0) return;
  clean.resize(adding[take]);
  auto starts = characterStarts(text_);
  text_.insert(starts[std::min(caret_, starts.size() - 1)], clean);
  caret_ += take;
  changed();
}

void TextField::backspace() {
  if (caret_ == 0) return;
  auto starts = characterStarts(text_);
  text_.erase(starts[caret_ - 1], starts[caret_] - starts[caret_ - 1]);
  --caret_;
  changed();
}

void TextField::deleteForward() {
  auto starts = characterStarts(text_);
  if (caret_ + 1 >= starts.size()) return;
  text_.erase(starts[caret_], starts[caret_ + 1] - starts[caret_]);
  changed();
}

void TextField::submit() {
  if (onSubmitText.size() > 0)
    onSubmitText.emit(text_);
  else
    selectNextControl(engine());
}

void TextField::onPointerDown(PointerEvent& e) {
  bool was = focused();
  Selectable::onPointerDown(e);
  if (!was) caret_ = length();
}

void TextField::handleKey(const std::string& key, bool shift) {
  if (key == "backspace")
    backspace();
  else if (key == "delete")
    deleteForward();
  else if (key == "left")
    caret_ = caret_ > 0 ? caret_ - 1 : 0;
  else if (key == "right")
    setCaret(caret_ + 1);
  else if (key == "home")
    caret_ = 0;
  else if (key == "end")
    caret_ = length();
  else if (key == "return" || key == "keypad enter")
    submit();
  else if (key == "tab")
    selectNextControl(engine(), shift);
}

void TextField::onFrame() {
  if (!focused() || !isInteractable()) return;
  Input& input = engine().service<Input>();
  for (const Input::Typed& t : input.takeTyped()) {
    if (!focused()) break;  // Tab or Enter moved on: the rest is not ours
    if (!t.text.empty())
      insert(t.text);
    else
      handleKey(t.key, t.shift);
  }
}

void TextField::onLateFrame() {
  Selectable::onLateFrame();
  if (Text* t = textComponent.get()) {
    if (focused()) {
      auto starts = characterStarts(text_);
      std::string shown = text_;
      shown.insert(starts[std::min(caret_, starts.size() - 1)], caretMark);
      t->text = shown;
    } else {
      t->text = text_;
    }
  }
  if (Text* p = placeholder.get()) p->node().setActive(text_.empty() && !focused());
}

void TextField::describe(Describe<TextField>& d) {
  ui::describeSelectable(d);
  d.name("TextField")
      .field("characterLimit", &TextField::characterLimit)
      .field("textComponent", &TextField::textComponent)
      .field("placeholder", &TextField::placeholder)
      .field("caretMark", &TextField::caretMark)
      .field("text", &TextField::text_)
      .method("submit", &TextField::submit);
}

TextField* focusedTextField(Engine& e) {
  EventSystem* es = EventSystem::current(e);
  Node* n = es ? es->selected() : nullptr;
  if (!n || !n->activeInHierarchy()) return nullptr;
  TextField* f = n->get<TextField>();
  return f && f->isLive() ? f : nullptr;
}

void selectNextControl(Engine& e, bool backwards) {
  EventSystem* es = EventSystem::current(e);
  if (!es) return;
  // Only the screen on top, as keyboard navigation: never under a dialog.
  std::vector<Node*> order;
  if (Canvas* canvas = UIScreen::keyboardCanvas(e))
    for (Selectable* s : canvas->node().getAll<Selectable>())
      if (s->isInteractable() && (order.empty() || order.back() != &s->node())) order.push_back(&s->node());
  if (order.empty()) return;
  auto at = std::find(order.begin(), order.end(), es->selected());
  size_t n = order.size();
  size_t next;
  if (at == order.end())
    next = backwards ? n - 1 : 0;
  else
    next = (size_t(at - order.begin()) + (backwards ? n - 1 : 1)) % n;
  es->setSelected(order[next]);
}

}  // namespace cc
