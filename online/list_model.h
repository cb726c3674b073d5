#pragma once
// Row models of the bound list (list_view.h): each model type lists its
// public properties once, in declaration order, in a describe() of its own,
// as components list their fields:
//
//   struct Entry : DescribedModel<Entry> {
//     std::string name;
//     static void describe(DescribeModel<Entry>& d) { d.property("name", &Entry::name); }
//   };
//
// A list row shows a property on the row's object of the same name: a Texture
// on its raw image, a Sprite on its image, anything else as text.
// Thread-safe: a model type's description is made once and never changes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/media/media.h"

namespace cc {

// Pictures as a row shows them: a texture on a raw image, a sprite on an image.
struct Texture {
  Picture picture;
};
struct Sprite {
  Picture picture;
};

// A property's value as a row takes it.
struct ModelValue {
  enum class Kind { Text, Texture, Sprite } kind = Kind::Text;
  std::string text;
  Picture picture;
};

class iListModel;

struct ModelProperty {
  std::string name;
  std::function<ModelValue(const iListModel&)> read;
};

struct ModelType {
  std::vector<ModelProperty> properties;  // in declaration order
};

// The text form of a property value: whole numbers in decimal, texts as they are.
template <class F>
ModelValue modelValueOf(const F& v) {
  ModelValue out;
  if constexpr (std::is_same_v<F, Texture>) {
    out.kind = ModelValue::Kind::Texture;
    out.picture = v.picture;
  } else if constexpr (std::is_same_v<F, Sprite>) {
    out.kind = ModelValue::Kind::Sprite;
    out.picture = v.picture;
  } else if constexpr (std::is_same_v<F, bool>) {
    out.text = v ? "True" : "False";
  } else if constexpr (std::is_arithmetic_v<F>) {
    out.text = std::to_string(v);
  } else {
    out.text = std::string(v);
  }
  return out;
}

template <class T>
class DescribeModel {
 public:
  explicit DescribeModel(ModelType& t) : t_(t) {}
  template <class F>
  DescribeModel& property(std::string name, F T::*member) {
    t_.properties.push_back(
        {std::move(name), [member](const iListModel& m) { return modelValueOf(static_cast<const T&>(m).*member); }});
    return *this;
  }

 private:
  ModelType& t_;
};

// The mark of a row model: the bound list shows only these.
class iListModel {
 public:
  virtual ~iListModel() = default;
  virtual const ModelType& modelType() const = 0;
};

using ModelRef = std::shared_ptr<iListModel>;

// A model whose properties come from T::describe(DescribeModel<T>&).
template <class T>
class DescribedModel : public iListModel {
 public:
  const ModelType& modelType() const override {
    static const ModelType type = [] {
      ModelType t;
      DescribeModel<T> d(t);
      T::describe(d);
      return t;
    }();
    return type;
  }
};

}  // namespace cc
