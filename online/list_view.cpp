#include "online/list_view.h"

#include <stdexcept>

namespace cc {

namespace {

// The row's own object first, then its active descendants.
void activeObjects(Node& n, std::vector<Node*>& out) {
  if (!n.activeInHierarchy()) return;
  out.push_back(&n);
  for (size_t i = 0; i < n.childCount(); ++i) activeObjects(n.child(i), out);
}

}  // namespace

void ListTemplate::describe(Describe<ListTemplate>& d) {
  d.name("ListTemplate").field("CurrentBinding", &ListTemplate::CurrentBinding).field("Button", &ListTemplate::Button);
}

void ListView::SetBinding(std::shared_ptr<ModelCollection> collection) {
  if (!collection) return;
  ClearBinding();
  binding = std::move(collection);
  Ref<ListView> self(this);
  listener_ = binding->listen([self](const CollectionChange<ModelRef>& change) {
    if (auto* me = self.get()) me->onChange(change);
  });
  addRows(binding->items(), true);
}

void ListView::ClearBinding() {
  if (binding && listener_) binding->unlisten(listener_);
  listener_ = 0;
}

std::vector<ListTemplate*> ListView::rows() const {
  std::vector<ListTemplate*> out;
  for (ListTemplate* r : node().getAll<ListTemplate>(false))
    if (!r->node().destroyed()) out.push_back(r);
  return out;
}

void ListView::addRows(const std::vector<ModelRef>& items, bool reset) {
  std::vector<ListTemplate*> pool;  // only for this call
  if (reset)
    for (ListTemplate* row : rows()) {
      if (PoolOnReset) {
        pool.push_back(row);
      } else {
        engine().destroy(row->node());
      }
      row->node().setActive(false);
    }
  const std::vector<ModelRef> adding = items;  // the collection may change under a listener
  for (const ModelRef& item : adding) {
    if (!item) throw std::invalid_argument(label() + ": a row model that is not an iListModel");
    ListTemplate* row = nullptr;
    if (!pool.empty()) {
      row = pool.front();
      pool.erase(pool.begin());
    } else {
      if (!Template) throw std::logic_error(label() + ": no row template");
      Node& copy = engine().copy(Template->node(), &node());
      row = copy.get<ListTemplate>();
    }
    row->CurrentBinding = item;
    row->node().setSiblingIndex(node().childCount() - 1);  // rows stay in the collection's order
    row->node().setActive(true);
    if (cc::Button* b = row->Button.get(); b && !row->wired_) {
      row->wired_ = true;
      Ref<ListView> self(this);
      Ref<ListTemplate> r(row);
      b->addListener([self, r] {
        ListView* me = self.get();
        ListTemplate* t = r.get();
        if (me && t) me->ItemSelected.raise(t->CurrentBinding);
      });
    }
    fill(*row);
  }
}

void ListView::fill(ListTemplate& row) {
  const ModelType& type = row.CurrentBinding->modelType();
  std::vector<Node*> objects;
  activeObjects(row.node(), objects);
  for (Node* n : objects)
    for (const ModelProperty& p : type.properties) {
      if (n->name() != p.name) continue;
      ModelValue v = p.read(*row.CurrentBinding);
      switch (v.kind) {
        case ModelValue::Kind::Texture:
          if (auto* raw = n->get<RawImage>()) raw->texture = v.picture;
          break;
        case ModelValue::Kind::Sprite:
          if (auto* image = n->get<Image>()) image->picture = v.picture;
          break;
        case ModelValue::Kind::Text:
          if (auto* text = n->get<Text>()) text->text = v.text;
          break;
      }
    }
}

void ListView::onChange(const CollectionChange<ModelRef>& change) {
  if (!Template) return;
  switch (change.action) {
    case CollectionAction::Add:
      addRows(change.newItems, false);
      break;
    case CollectionAction::Remove:
      for (const ModelRef& old : change.oldItems)
        for (ListTemplate* row : rows())
          if (row->CurrentBinding == old) {
            row->node().setActive(false);  // gone at once; destroyed at the end of the frame
            engine().destroy(row->node());
            break;
          }
      break;
    default:
      break;  // replace, move and reset leave the rows
  }
}

void ListView::describe(Describe<ListView>& d) {
  d.name("ListView")
      .field("Template", &ListView::Template)
      .field("PoolOnReset", &ListView::PoolOnReset)
      .field("ItemSelected", &ListView::ItemSelected)
      .method("ClearBinding", &ListView::ClearBinding);
}

}  // namespace cc
