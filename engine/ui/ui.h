#pragma once
// The UI canvas: rectangles, texts, images, buttons, toggles, sliders, scroll
// views, layouts and the event system. A Canvas node is the root of a UI tree;
// its rectangles are laid out in canvas units of its reference resolution and
// scaled to the screen. Pointer input reaches the top-most interactable element
// under the pointer. Main thread only.
//
// Not for the 3D world: a UI node's placement comes from its UIRect (its
// transform position is not read; its rotation and scale are, about the pivot),
// so where a UI element sits is UIRect::canvasPosition(), not the node's world
// position. A node without a UIRect inside a canvas takes its parent's rectangle.
//
// This header is the contract the game codes against; ui_*.cpp hold the work.

#include <array>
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
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The placement of a UI node inside its parent's rectangle. The node's
// transform scale scales it about its pivot.
class UIRect : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f};     // pivot relative to the anchors' reference point
  glm::vec2 sizeDelta{100.0f, 100.0f};  // size beyond the anchors' span

  // Edge offsets from the anchors: lower-left and upper-right.
  glm::vec2 offsetMin() const;
  glm::vec2 offsetMax() const;
  void setOffsetMin(glm::vec2 v);
  void setOffsetMax(glm::vec2 v);

  // This rectangle in its parent's local space (origin at the parent's pivot), and in canvas space.
  Rect localRect() const;
  Rect canvasRect() const;
  glm::vec2 size() const;
  void setSize(glm::vec2 size);  // keeps anchors and pivot: changes sizeDelta
  // Places the rectangle at r (parent's local space), keeping anchors and pivot.
  void setLocalRect(Rect r);
  // The pivot in the parent's local space (whose origin is the parent's pivot).
  glm::vec2 localPosition() const;
  void setLocalPosition(glm::vec2 p);  // moves anchoredPosition
  // Where the element sits on its canvas: its pivot, and its four corners
  // (bottom-left, top-left, top-right, bottom-right), in canvas units.
  glm::vec2 canvasPosition() const;
  std::array<glm::vec2, 4> canvasCorners() const;
  // From this rectangle's own space (origin at the pivot) to canvas space.
  glm::mat3 canvasMatrix() const;

  static void describe(Describe<UIRect>& d);
};

class Canvas : public Component {
 public:
  glm::vec2 referenceResolution{1920.0f, 1080.0f};
  // The reference in a screen taller than wide (zero: referenceResolution in
  // every screen). While it applies the canvas is portrait: the nodes below
  // it with a PortraitPlace take their portrait placement.
  glm::vec2 portraitResolution{0.0f};
  int sortOrder = 0;            // higher draws over lower, and is hit first
  bool scaleWithScreen = true;  // false: one canvas unit is one pixel

  // Whether the portrait reference applies now.
  bool portrait() const;
  // The reference resolution that applies now.
  glm::vec2 reference() const { return portrait() ? portraitResolution : referenceResolution; }
  // Canvas units to screen pixels (scales to fit the reference to the screen, keeping the aspect).
  float scaleFactor() const;
  // The canvas in canvas units: the whole screen, so at least the reference resolution.
  glm::vec2 size() const;
  // Converts a screen pixel position (origin top-left, y down) to canvas units.
  glm::vec2 screenToCanvas(glm::vec2 screen) const;
  glm::vec2 canvasToScreen(glm::vec2 canvas) const;
  // The outermost canvas above (or on) a node; null outside every canvas.
  static Canvas* of(const Node& node);
  void onEnable() override;
  void onDisable() override;

  static void describe(Describe<Canvas>& d);
};

// Where a node goes while its canvas is portrait (see Canvas::portraitResolution):
// UIRect's fields, and a scale for the node when `scale` is not 0. The node's
// own placement is kept when the canvas turns portrait and put back when it
// turns back, live as the window is resized. A change made to the node's
// UIRect (or, with a scale, its scale) while portrait is lost when it turns
// back, so the nodes that code moves (or presses) keep their place in a
// parent that carries this.
class PortraitPlace : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};
  float scale = 0;  // the node's scale (x and y) in portrait; 0: left as it is

  // Whether the portrait placement is on the node now.
  bool applied() const { return applied_; }
  // Puts on the node the placement that fits its canvas now.
  void update();
  void onEnable() override;
  void onDisable() override;
  static void describe(Describe<PortraitPlace>& d);

 private:
  void put(bool portrait);
  bool applied_ = false;
  struct Own {  // the node's own placement, kept while the portrait one is on
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, scale;
  } own_{};
};

// Anything drawn: a colour, and whether it catches the pointer.
class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  Color tint = Color::white();  // the state colour a selectable lays over it; multiplies color
  static void describe(Describe<Graphic>& d);
};

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 14;
  TextAlign alignment = TextAlign::UpperLeft;
  // Heavier letters; an outline around the letters or a drop shadow (canvas
  // units) keeps a text readable over pictures.
  bool bold = false;
  float outlineWidth = 0;
  Color outlineColor{0, 0, 0, 1};
  float shadowOffset = 0;
  Color shadowColor{0, 0, 0, 0.5f};
  static void describe(Describe<Text>& d);
};

class Image : public Graphic {
 public:
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  Picture picture;
  float fillAmount = 1;  // 0 to 1; crops the picture along fillMethod
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom,
  // 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;  // Radial360
  bool filled = false;        // fillAmount applies only to filled images
  bool preserveAspect = false;
  // The box's shape, in canvas units: rounded corners, an outline inside the
  // edge, a soft shadow under it, a vertical gradient from `color` at the top to
  // `gradientBottom`, or only a band `ringWidth` wide along the edge.
  float cornerRadius = 0;
  float outlineWidth = 0;
  Color outlineColor{0, 0, 0, 1};
  float shadowBlur = 0;
  float shadowOffset = 0;  // downwards
  Color shadowColor{0, 0, 0, 0.35f};
  bool gradient = false;
  Color gradientBottom = Color::white();
  float ringWidth = 0;
  static void describe(Describe<Image>& d);
};

class RawImage : public Graphic {
 public:
  Picture texture;
  Rect uvRect{0, 0, 1, 1};  // the part of the texture shown (u, v from the top-left)
  static void describe(Describe<RawImage>& d);
};

struct PointerEvent {
  glm::vec2 position{0.0f};  // canvas units
  int button = 0;
  bool used = false;
  glm::vec2 screen{0.0f};  // pixels
  glm::vec2 delta{0.0f};   // drags: movement since the last event, canvas units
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

// A component that follows drags (the pointer moving while pressed) derives from this.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void onInitializeDrag(PointerEvent&) {}  // the pointer went down: a drag may follow
  virtual void onBeginDrag(PointerEvent&) {}
  virtual void onDrag(PointerEvent&) {}
  virtual void onEndDrag(PointerEvent&) {}
};

// Fades and locks a subtree: its alpha multiplies every colour below, and a
// non-interactable group makes every selectable below non-interactable.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  static void describe(Describe<CanvasGroup>& d);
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
  Ref<Graphic> targetGraphic;  // tinted by the state; null: the graphic on this node
  // Interactable, enabled and under no non-interactable group.
  bool isInteractable() const;
  bool hovered() const { return hovered_; }
  bool pressed() const { return pressed_; }
  bool selected() const;  // the event system's current selection
  void select();          // becomes the event system's selection
  // The state colour: disabled, pressed, selected, highlighted or normal.
  Color stateColor() const;
  void onPointerEnter(PointerEvent&) override;
  void onPointerExit(PointerEvent&) override;
  void onPointerDown(PointerEvent&) override;  // also selects, when interactable
  void onPointerUp(PointerEvent&) override;
  // Keyboard: the submit key on the selection; a move that the control uses
  // itself (a slider along its axis) returns true.
  virtual void onSubmit() {}
  virtual bool onMove(glm::ivec2) { return false; }
  // A control that takes typed text while selected keeps the arrows, Space,
  // Return and Tab for itself: keyboard navigation leaves them alone.
  virtual bool takesTextKeys() const { return false; }
  void onLateFrame() override;  // tints the target graphic
  void onDisable() override;
  static void describe(Describe<Selectable>& d);

 private:
  bool hovered_ = false, pressed_ = false;
};

class Button : public Selectable {
 public:
  Button() = default;
  // A copy keeps the scene's bindings; listeners added by code stay with the original.
  Button(const Button& o) : Selectable(o), bindings(o.bindings) {}
  // Bindings made in the scene (a target object and a method by name).
  std::vector<MethodBinding> bindings;
  // Listeners added by code; removeAllListeners() clears these, not the bindings.
  void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  // What a click does: bindings, then listeners. Ignored when not interactable.
  void click();
  void onPointerClick(PointerEvent& e) override;  // the primary button clicks
  void onSubmit() override { click(); }
  static void describe(Describe<Button>& d);

 private:
  std::vector<std::function<void()>> listeners_;
};

class Toggle : public Selectable {
 public:
  bool isOn = true;
  Ref<Node> graphic;  // shown while on
  Signal<bool> onValueChanged;
  std::vector<MethodBinding> bindings;  // run with the new state when it changes
  void setIsOn(bool on);                // notifies when it changes
  void setIsOnWithoutNotify(bool on);
  void onPointerClick(PointerEvent&) override;
  void onSubmit() override;
  void onEnable() override;  // shows or hides the graphic
  static void describe(Describe<Toggle>& d);
};

class Slider : public Selectable, public DragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  Ref<Node> fillRect;    // stretched from the start to the value
  Ref<Node> handleRect;  // placed at the value; its parent is the area the pointer moves over
  Signal<float> onValueChanged;
  std::vector<MethodBinding> bindings;  // run with the new value (a float) when it changes
  float value() const { return value_; }
  void setValue(float v);  // clamped (and rounded for whole numbers); notifies when it changes
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void setNormalizedValue(float t);
  void onPointerDown(PointerEvent& e) override;
  void onDrag(PointerEvent& e) override;
  bool onMove(glm::ivec2 direction) override;  // a tenth of the range (one for whole numbers)
  void onEnable() override;                    // places the fill and the handle
  void onStart() override;                     // and again once the scene has set the range
  static void describe(Describe<Slider>& d);

 private:
  float clampValue(float v) const;
  void placeVisuals();
  void setFromPointer(const PointerEvent& e);
  float value_ = 0;
};

// A viewport that shows part of a larger content rectangle. Positions are
// normalised: 0 is the left / bottom end, 1 the right / top end.
class ScrollView : public Component, public PointerHandler, public DragHandler {
 public:
  Ref<Node> content;
  Ref<Node> viewport;  // null: this node's own rectangle; clips the content when drawn and hit
  bool horizontal = true, vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  glm::vec2 velocity{0.0f};         // canvas units per second
  bool unscaledTime = false;        // inertia runs on real time (goes on while the game is paused)
  float scrollSensitivity = 35;     // canvas units per mouse-wheel line
  Signal<glm::vec2> onValueChanged;

  // The rectangles that decide the position, in canvas units.
  Rect viewRect() const;
  Rect contentRect() const;
  Node& viewportNode() const { return viewport ? *viewport : node(); }
  bool dragging() const { return dragging_; }
  void stopMovement() { velocity = glm::vec2(0.0f); }

  glm::vec2 normalizedPosition() const;
  void setNormalizedPosition(glm::vec2 p);  // clamped to 0 … 1
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void setHorizontalNormalizedPosition(float x);
  void setVerticalNormalizedPosition(float y);
  // Drags the content by a pointer delta in canvas units (clamped to the ends).
  void dragBy(glm::vec2 delta);
  void onInitializeDrag(PointerEvent&) override { stopMovement(); }
  void onBeginDrag(PointerEvent&) override;
  void onDrag(PointerEvent& e) override;
  void onEndDrag(PointerEvent&) override;
  void onLateFrame() override;  // inertia
  void onEnable() override;
  void onDisable() override;
  static void describe(Describe<ScrollView>& d);

 private:
  glm::vec2 clampDrag(glm::vec2 delta) const;  // keeps the position within 0 … 1
  glm::vec2 moveContent(glm::vec2 delta);      // canvas units, as given
  bool dragging_ = false;
  glm::vec2 dragMoved_{0.0f};  // dragged since the last late frame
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
  // Also sizes this node to its cells: the height, and the width unless flexible.
  bool resizeToFit = false;
  // Children are placed in rows from the upper left, in sibling order.
  void layout();        // also runs every late frame
  int columns() const;  // for the current children and width
  void onLateFrame() override { layout(); }
  static void describe(Describe<GridLayout>& d);
};

class LinearLayout : public Component {
 public:
  enum class Direction { Vertical, Horizontal };
  Direction direction = Direction::Vertical;
  float spacing = 0;
  glm::vec4 padding{0.0f};        // left, right, top, bottom
  bool controlChildSize = false;  // stretch children across the layout's width (height)
  bool resizeToFit = false;       // also sizes this node along the list to its children
  bool centre = false;            // children centred across the layout (else at its left or top)
  bool fitAcross = false;         // with resizeToFit, also as wide (tall) as its widest (tallest) child
  // Children are stacked from the top (vertical) or the left (horizontal).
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
  float dragThreshold = 10;  // pixels the pointer moves while pressed before a drag begins

  Node* selected() const { return selected_.get(); }
  void setSelected(Node* node);

  // The element that a pointer at this screen position would hit: the top-most
  // graphic that catches the pointer, on the highest canvas.
  Node* hitTest(glm::vec2 screen) const;
  // Every graphic that catches the pointer there, top-most first (only on `canvas` when given).
  std::vector<Node*> hitTestAll(glm::vec2 screen, const Canvas* canvas = nullptr) const;
  // Pointer input in screen pixels; the frontend and tests call these.
  void pointerMove(glm::vec2 screen);
  void pointerDown(glm::vec2 screen, int button = 0);
  void pointerUp(glm::vec2 screen, int button = 0);
  // Down and up at one place: a tap.
  void tap(glm::vec2 screen) {
    pointerDown(screen);
    pointerUp(screen);
  }
  // A mouse wheel turned over this point (lines; y up) scrolls the scroll view under it.
  void scroll(glm::vec2 screen, glm::vec2 wheel);
  // Keyboard navigation: move the selection (x right, y up), press the selected control.
  void navigate(glm::ivec2 direction);
  void submit();

  Node* hovered() const { return hovered_.empty() ? nullptr : hovered_.front().get(); }
  Node* pressedNode() const { return pressed_.get(); }

  void onEnable() override;
  void onStart() override;  // selects firstSelected when nothing is selected
  void onDisable() override;
  static EventSystem* current(Engine& e);
  static void describe(Describe<EventSystem>& d);

 private:
  PointerEvent eventAt(const Node* target, glm::vec2 screen, int button) const;
  void updateHover(glm::vec2 screen, Node* hit);
  Ref<Node> selected_;
  std::vector<Ref<Node>> hovered_;  // the hovered handler nodes, innermost first
  Ref<Node> pressed_;
  Ref<Node> dragTarget_;
  glm::vec2 pressScreen_{0.0f}, lastScreen_{0.0f};
  int pressButton_ = 0;
  bool dragging_ = false, eligibleForClick_ = false;
};

// Screen size in pixels and the draw list of every canvas; one per engine.
class UIScreen {
 public:
  glm::ivec2 size{1920, 1080};
  float textScale = 1;  // the player's text size: 1, 1.25, 1.5; every text is drawn this much larger
  // The ring round the selected control, so the keyboard's place always shows:
  // a bright band with a dark edge, visible on light and dark screens alike.
  Color focusColor{1, 1, 1, 1};
  Color focusEdgeColor{0.05f, 0.05f, 0.08f, 1};
  float focusWidth = 6;  // canvas units
  // Every live canvas, lowest sort order first, as draw commands.
  FrameDrawList buildDrawList(Engine& e) const;
  // Every live outermost canvas, in draw order (sort order, then hierarchy order).
  static std::vector<Canvas*> canvases(Engine& e);
  // The top-most canvas with a control that can be pressed: the screen the
  // keyboard works on (a panel over a screen keeps the keys for itself). Null
  // when no control can be pressed.
  static Canvas* keyboardCanvas(Engine& e);
  // Runs every live layout now, parents first (layouts otherwise run each late frame).
  // Nodes with a PortraitPlace take the placement that fits their canvas first.
  static void updateLayout(Engine& e);
  // Puts every live PortraitPlace's placement to its canvas's orientation. Runs
  // at the start of each frame when the screen size changed since the last time.
  static void updateOrientation(Engine& e);
  // updateOrientation when the screen size changed since it last ran (the
  // frame start and the pointer's events ask).
  static void followScreenSize(Engine& e);
  // Every live scroll view.
  static const std::vector<ScrollView*>& scrollViews(Engine& e);

 private:
  friend class Canvas;
  friend class EventSystem;
  friend class ScrollView;
  friend class PortraitPlace;
  // Live ones, in the order they came alive.
  std::vector<EventSystem*> eventSystems_;
  std::vector<Canvas*> canvases_;
  std::vector<ScrollView*> scrollViews_;
  std::vector<PortraitPlace*> portraitPlaces_;
  glm::ivec2 orientedFor_{-1, -1};  // the screen size the portrait places were last put for
  Connection orientationHook_;      // the frame start's check of the screen size, once a PortraitPlace lives
  bool orientationHooked_ = false;
  mutable size_t lastCommandCount_ = 0;  // the next list reserves as much
};

// The centre of a node's rectangle in screen pixels (for taps in tests).
glm::vec2 screenCenterOf(const Node& node);
// Taps the centre of the node at `path` through hit testing; false when the
// path names no active node or the tap hit something else.
bool tapPath(Engine& e, std::string_view path);

}  // namespace cc
