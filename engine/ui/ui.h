#pragma once
// The UI canvas: rectangles, texts, images, buttons, toggles, sliders, scroll
// views, layouts and the event system. A Canvas node is the root of a UI tree;
// its rectangles are laid out in canvas units of its reference resolution and
// scaled to the screen. Pointer input reaches the top-most interactable element
// under the pointer. Main thread only.
//
// This header is the contract the game codes against; ui_*.cpp hold the work.

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/media/media.h"
#include "engine/node.h"
#include "engine/render/renderer.h"
#include "engine/signal.h"

namespace cc {

class Engine;

// A rectangle in canvas units: x, y of the lower-left corner, y up.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  glm::vec2 center() const { return {x + width / 2, y + height / 2}; }
};

// The placement of a UI node inside its parent's rectangle. The node's
// transform scale scales it about its pivot.
class UIRect : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f};  // pivot relative to the anchors' reference point
  glm::vec2 sizeDelta{100.0f, 100.0f};  // size beyond the anchors' span

  // Edge offsets from the anchors: lower-left and upper-right.
  glm::vec2 offsetMin() const;
  glm::vec2 offsetMax() const;
  void setOffsetMin(glm::vec2 v);
  void setOffsetMax(glm::vec2 v);

  // This rectangle in its parent's local space, and in canvas space.
  Rect localRect() const;
  Rect canvasRect() const;
  glm::vec2 size() const { return {localRect().width, localRect().height}; }
  void setSize(glm::vec2 size);  // keeps anchors and pivot: changes sizeDelta

  static void describe(Describe<UIRect>& d);
};

class Canvas : public Component {
 public:
  glm::vec2 referenceResolution{1920.0f, 1080.0f};
  int sortOrder = 0;  // higher draws over lower, and is hit first

  // Canvas units to screen pixels (scales to fit the screen, keeping the aspect).
  float scaleFactor() const;
  // Converts a screen pixel position (origin top-left, y down) to canvas units.
  glm::vec2 screenToCanvas(glm::vec2 screen) const;

  static void describe(Describe<Canvas>& d);
};

// Anything drawn: a colour, and whether it catches the pointer.
class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  static void describe(Describe<Graphic>& d);
};

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 14;
  TextAlign alignment = TextAlign::UpperLeft;
  static void describe(Describe<Text>& d);
};

class Image : public Graphic {
 public:
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  Picture picture;
  float fillAmount = 1;  // 0 to 1; crops the picture along fillMethod
  FillMethod fillMethod = FillMethod::Horizontal;
  bool filled = false;   // fillAmount applies only to filled images
  bool preserveAspect = false;
  static void describe(Describe<Image>& d);
};

class RawImage : public Graphic {
 public:
  Picture texture;
  static void describe(Describe<RawImage>& d);
};

struct PointerEvent {
  glm::vec2 position{0.0f};  // canvas units
  int button = 0;
  bool used = false;
};

// A component that wants pointer events on its node derives from this too.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void onPointerEnter(PointerEvent&) {}
  virtual void onPointerExit(PointerEvent&) {}
  virtual void onPointerDown(PointerEvent&) {}
  virtual void onPointerUp(PointerEvent&) {}
  virtual void onPointerClick(PointerEvent&) {}
};

// Something that can be interactable and selected (buttons, toggles, sliders).
class Selectable : public Component, public PointerHandler {
 public:
  bool interactable = true;
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  // Interactable, enabled and under no non-interactable group.
  bool isInteractable() const;
  bool hovered() const { return hovered_; }
  bool pressed() const { return pressed_; }
  void select();  // becomes the event system's selection
  void onPointerEnter(PointerEvent&) override { hovered_ = true; }
  void onPointerExit(PointerEvent&) override { hovered_ = false; pressed_ = false; }
  void onPointerDown(PointerEvent&) override { pressed_ = true; }
  void onPointerUp(PointerEvent&) override { pressed_ = false; }
  static void describe(Describe<Selectable>& d);

 private:
  bool hovered_ = false, pressed_ = false;
};

class Button : public Selectable {
 public:
  // Bindings made in the scene (a target object and a method by name).
  std::vector<MethodBinding> bindings;
  // Listeners added by code; removeAllListeners() clears these, not the bindings.
  void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  // What a click does: bindings, then listeners. Ignored when not interactable.
  void click();
  void onPointerClick(PointerEvent&) override { click(); }
  static void describe(Describe<Button>& d);

 private:
  std::vector<std::function<void()>> listeners_;
};

class Toggle : public Selectable {
 public:
  bool isOn = true;
  Ref<Node> graphic;  // shown while on
  Signal<bool> onValueChanged;
  void setIsOn(bool on);  // notifies when it changes
  void onPointerClick(PointerEvent&) override;
  static void describe(Describe<Toggle>& d);
};

class Slider : public Selectable {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  Signal<float> onValueChanged;
  float value() const { return value_; }
  void setValue(float v);  // clamped (and rounded for whole numbers); notifies when it changes
  float normalizedValue() const;
  void setNormalizedValue(float t);
  void onPointerDown(PointerEvent& e) override;
  static void describe(Describe<Slider>& d);

 private:
  float value_ = 0;
};

// A viewport that shows part of a larger content rectangle. Positions are
// normalised: 0 is the left / bottom end, 1 the right / top end.
class ScrollView : public Component, public PointerHandler {
 public:
  Ref<Node> content;
  Ref<Node> viewport;  // null: this node's own rectangle
  bool horizontal = true, vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  glm::vec2 velocity{0.0f};         // canvas units per second
  Signal<glm::vec2> onValueChanged;

  glm::vec2 normalizedPosition() const;
  void setNormalizedPosition(glm::vec2 p);  // clamped to 0 … 1
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void setHorizontalNormalizedPosition(float x);
  void setVerticalNormalizedPosition(float y);
  // Drags the content by a pointer delta in canvas units (clamped to the ends).
  void dragBy(glm::vec2 delta);
  void onLateFrame() override;  // inertia
  static void describe(Describe<ScrollView>& d);
};

// Lays out the active children of its node.
class GridLayout : public Component {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  glm::vec2 cellSize{100.0f, 100.0f};
  glm::vec2 spacing{0.0f};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
  glm::vec4 padding{0.0f};  // left, right, top, bottom
  void layout();            // also runs every late frame
  void onLateFrame() override { layout(); }
  static void describe(Describe<GridLayout>& d);
};

class LinearLayout : public Component {
 public:
  enum class Direction { Vertical, Horizontal };
  Direction direction = Direction::Vertical;
  float spacing = 0;
  glm::vec4 padding{0.0f};  // left, right, top, bottom
  bool controlChildSize = false;  // stretch children across the layout's width (height)
  void layout();
  void onLateFrame() override { layout(); }
  static void describe(Describe<LinearLayout>& d);
};

// Owner of the selection and the router of pointer events. The scene's
// current event system is the first live one (EventSystem::current).
class EventSystem : public Component {
 public:
  Ref<Node> firstSelected;  // configured first selection; may be null
  bool sendNavigationEvents = true;
  bool pointerInput = true;  // the keyboard-and-mouse input module

  Node* selected() const { return selected_.get(); }
  void setSelected(Node* node);

  // The element that a pointer at this screen position would hit: the top-most
  // graphic that catches the pointer, on the highest canvas.
  Node* hitTest(glm::vec2 screen) const;
  // Pointer input in screen pixels; the frontend and tests call these.
  void pointerMove(glm::vec2 screen);
  void pointerDown(glm::vec2 screen, int button = 0);
  void pointerUp(glm::vec2 screen, int button = 0);
  // Down and up at one place: a tap.
  void tap(glm::vec2 screen) { pointerDown(screen); pointerUp(screen); }
  // Keyboard navigation: move the selection, press the selected control.
  void navigate(glm::ivec2 direction);
  void submit();

  static EventSystem* current(Engine& e);
  static void describe(Describe<EventSystem>& d);

 private:
  Ref<Node> selected_;
  Ref<Node> hovered_;
  Ref<Node> pressed_;
};

// Screen size in pixels and the draw list of every canvas; one per engine.
class UIScreen {
 public:
  glm::ivec2 size{1920, 1080};
  // Every live canvas, lowest sort order first, as draw commands.
  FrameDrawList buildDrawList(Engine& e) const;
};

// The centre of a node's rectangle in screen pixels (for taps in tests).
glm::vec2 screenCenterOf(const Node& node);
// Taps the centre of the node at `path` through hit testing; false when the
// path names no active node or the tap hit something else.
bool tapPath(Engine& e, std::string_view path);

}  // namespace cc
