#include "engine/render/gltf.h"

#include <tiny_gltf.h>

#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <map>
#include <optional>
#include <set>

#include "engine/media/decode.h"
#include "engine/read_file.h"
#include "engine/store/json_nesting.h"

namespace cc {

namespace {

// Model files and their buffers are read whole into memory; past this they are refused.
constexpr size_t kLargestModelFile = size_t(256) << 20;

// What the loader's callbacks share during one read.
struct Reading {
  std::string folder;      // buffers and pictures are looked for here; empty: nowhere
  std::string refused;     // the first name refused, for the error
  tinygltf::Model* model;  // filled as tinygltf goes: buffers come before pictures
  std::map<int, Picture> pictures;
  std::string pictureError;
};

// A name a file may use for a buffer or a picture: below its folder.
bool staysInFolder(const std::string& uri) {
  if (uri.empty() || uri.front() == '/' || uri.front() == '\\' || uri.find(':') != std::string::npos) return false;
  for (const auto& part : std::filesystem::path(uri))
    if (part == "..") return false;
  return uri.find('\\') == std::string::npos;  // no other separator sneaks a climb past the check
}

// tinygltf joins the folder and the (already decoded) name, then asks here: the
// name is checked, and a refused one becomes a path that does not exist.
std::string expandPath(const std::string& joined, void* user) {
  auto& r = *static_cast<Reading*>(user);
  std::string uri = joined;
  if (!r.folder.empty() && joined.size() > r.folder.size() && joined.compare(0, r.folder.size(), r.folder) == 0)
    uri = joined.substr(r.folder.size() + (joined[r.folder.size()] == '/' ? 1 : 0));
  if (r.folder.empty() || !staysInFolder(uri)) {
    if (r.refused.empty()) r.refused = uri;
    return {};
  }
  return joined;
}

// Anything there counts: the engine's reader then says what is wrong with it.
bool fileExists(const std::string& path, void*) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

bool readThroughEngine(std::vector<unsigned char>* out, std::string* err, const std::string& path, void*) {
  const FileContents f = readWholeFile(path, kLargestModelFile);
  if (!f) {
    if (err) *err += f.description(path) + "\n";
    return false;
  }
  out->assign(f.bytes.begin(), f.bytes.end());
  return true;
}

bool writeNothing(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// a + b * c, or nothing when it overflows.
std::optional<size_t> mulAdd(size_t a, size_t b, size_t c) {
  size_t product, sum;
  if (__builtin_mul_overflow(b, c, &product) || __builtin_add_overflow(a, product, &sum)) return std::nullopt;
  return sum;
}

// Pictures are decoded by the engine's own decoders; one held in a buffer view
// is checked against its buffer before a byte of it is read.
bool decodeImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void* user) {
  auto& r = *static_cast<Reading*>(user);
  if (image->bufferView >= 0) {
    const auto& views = r.model->bufferViews;
    if (size_t(image->bufferView) >= views.size()) return false;
    const auto& view = views[size_t(image->bufferView)];
    if (view.buffer < 0 || size_t(view.buffer) >= r.model->buffers.size()) return false;
    auto end = mulAdd(view.byteOffset, view.byteLength, 1);
    if (!end || *end > r.model->buffers[size_t(view.buffer)].data.size() || view.byteLength > size_t(INT32_MAX)) {
      if (err) *err += "picture " + std::to_string(index) + " lies outside its buffer\n";
      return false;
    }
  }
  if (size < 0) return false;
  Decoded<Picture> p = decodePicture({bytes, size_t(size)}, image->name.empty() ? image->uri : image->name);
  if (!p) {
    if (err) *err += "picture " + std::to_string(index) + ": " + p.error + "\n";
    return false;
  }
  r.pictures[index] = p.value;
  return true;
}

// The JSON of a .glb: its first chunk, when the header says so; else the whole.
std::string_view jsonOf(std::string_view bytes, bool binary) {
  if (!binary) return bytes;
  if (bytes.size() < 20) return {};
  uint32_t length = 0;
  std::memcpy(&length, bytes.data() + 12, 4);
  return bytes.substr(20, std::min<size_t>(length, bytes.size() - 20));
}

size_t componentSize(int type) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      return 0;
  }
}

// One component at `p` as a float; normalised integers map to 0..1 (or -1..1).
float component(const unsigned char* p, int type, bool normalized) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
      float f;
      std::memcpy(&f, p, 4);
      return f;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return normalized ? float(p[0]) / 255.0f : float(p[0]);
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      const auto v = float(int8_t(p[0]));
      return normalized ? std::max(v / 127.0f, -1.0f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return normalized ? float(v) / 65535.0f : float(v);
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return normalized ? std::max(float(v) / 32767.0f, -1.0f) : float(v);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return float(v);
    }
    default:
      return 0;
  }
}

uint32_t indexAt(const unsigned char* p, size_t size) {
  if (size == 1) return p[0];
  if (size == 2) {
    uint16_t s;
    std::memcpy(&s, p, 2);
    return s;
  }
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Where `count` elements of `elementSize` bytes, `stride` apart, start in a
// buffer view at `offset`: null when any of them would lie outside the view or its buffer.
const unsigned char* span(const tinygltf::Model& model, int viewIndex, size_t offset, size_t count, size_t elementSize,
                          size_t* stride, std::string& why) {
  if (viewIndex < 0 || size_t(viewIndex) >= model.bufferViews.size()) {
    why = "names a buffer view that is not there";
    return nullptr;
  }
  const auto& view = model.bufferViews[size_t(viewIndex)];
  if (view.buffer < 0 || size_t(view.buffer) >= model.buffers.size()) {
    why = "names a buffer that is not there";
    return nullptr;
  }
  const auto& data = model.buffers[size_t(view.buffer)].data;
  const auto viewEnd = mulAdd(view.byteOffset, view.byteLength, 1);
  if (!viewEnd || *viewEnd > data.size()) {
    why = "has a buffer view past the end of its buffer";
    return nullptr;
  }
  *stride = view.byteStride ? view.byteStride : elementSize;
  if (*stride < elementSize) {
    why = "has a stride shorter than its elements";
    return nullptr;
  }
  if (count == 0) return data.data() + view.byteOffset;
  const auto last = mulAdd(offset, count - 1, *stride);
  const auto end = last ? mulAdd(*last, elementSize, 1) : std::nullopt;
  if (!end || *end > view.byteLength) {
    why = "reads past the end of its buffer view";
    return nullptr;
  }
  return data.data() + view.byteOffset + offset;
}

// An accessor's elements as `width` floats each, sparse substitutions applied.
bool readFloats(const tinygltf::Model& model, int index, int width, std::vector<float>& out, std::string& why) {
  if (index < 0 || size_t(index) >= model.accessors.size()) {
    why = "names an accessor that is not there";
    return false;
  }
  const auto& acc = model.accessors[size_t(index)];
  const size_t size = componentSize(acc.componentType);
  if (size == 0 || tinygltf::GetNumComponentsInType(uint32_t(acc.type)) != width) {
    why = "has an accessor of the wrong type";
    return false;
  }
  if (acc.count > kGltfMaxElements) {
    why = "has an accessor of too many elements";
    return false;
  }
  const size_t w = size_t(width), element = size * w;
  out.assign(acc.count * w, 0.0f);
  if (acc.bufferView >= 0) {
    size_t stride = 0;
    const unsigned char* p = span(model, acc.bufferView, acc.byteOffset, acc.count, element, &stride, why);
    if (!p) return false;
    for (size_t i = 0; i < acc.count; ++i)
      for (size_t c = 0; c < w; ++c)
        out[i * w + c] = component(p + stride * i + size * c, acc.componentType, acc.normalized);
  }
  if (!acc.sparse.isSparse) return true;
  const auto& sp = acc.sparse;
  if (sp.count < 0 || size_t(sp.count) > acc.count) {
    why = "has more sparse values than elements";
    return false;
  }
  const size_t n = size_t(sp.count), indexSize = componentSize(sp.indices.componentType);
  if (indexSize == 0 || sp.indices.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
      sp.indices.componentType == TINYGLTF_COMPONENT_TYPE_BYTE ||
      sp.indices.componentType == TINYGLTF_COMPONENT_TYPE_SHORT || sp.indices.byteOffset < 0 ||
      sp.values.byteOffset < 0) {
    why = "has unreadable sparse indices";
    return false;
  }
  size_t indexStride = 0, valueStride = 0;
  const unsigned char* ip =
      span(model, sp.indices.bufferView, size_t(sp.indices.byteOffset), n, indexSize, &indexStride, why);
  const unsigned char* vp =
      ip ? span(model, sp.values.bufferView, size_t(sp.values.byteOffset), n, element, &valueStride, why) : nullptr;
  if (!vp) return false;
  // Sparse data is tightly packed whatever the views say.
  indexStride = indexSize;
  valueStride = element;
  for (size_t k = 0; k < n; ++k) {
    const uint32_t at = indexAt(ip + indexStride * k, indexSize);
    if (at >= acc.count) {
      why = "has a sparse index past its elements";
      return false;
    }
    for (size_t c = 0; c < w; ++c)
      out[at * w + c] = component(vp + valueStride * k + size * c, acc.componentType, acc.normalized);
  }
  return true;
}

bool readIndices(const tinygltf::Model& model, int index, std::vector<uint32_t>& out, std::string& why) {
  if (index < 0 || size_t(index) >= model.accessors.size()) {
    why = "names an accessor that is not there";
    return false;
  }
  const auto& acc = model.accessors[size_t(index)];
  const size_t size = acc.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                      : acc.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                      : acc.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT   ? 4
                                                                                    : 0;
  if (size == 0 || acc.type != TINYGLTF_TYPE_SCALAR || acc.sparse.isSparse) {
    why = "has indices of the wrong type";
    return false;
  }
  if (acc.count > kGltfMaxElements) {
    why = "has an accessor of too many elements";
    return false;
  }
  size_t stride = 0;
  const unsigned char* p = span(model, acc.bufferView, acc.byteOffset, acc.count, size, &stride, why);
  if (!p) return false;
  out.resize(acc.count);
  for (size_t i = 0; i < acc.count; ++i) out[i] = indexAt(p + stride * i, size);
  return true;
}

Picture pictureOf(const tinygltf::Model& model, const Reading& r, int texture) {
  if (texture < 0 || size_t(texture) >= model.textures.size()) return {};
  const auto it = r.pictures.find(model.textures[size_t(texture)].source);
  return it == r.pictures.end() ? Picture{} : it->second;
}

struct Builder {
  const tinygltf::Model& model;
  const Reading& reading;
  GltfModel& out;
  std::map<int, std::vector<size_t>> partsOfMesh;  // a file's mesh -> our meshes
  std::map<int, Material> materials;               // one Material per file material
  std::map<int, size_t> nodeIndex;                 // file node -> our node

  bool fail(std::string what) {
    out.error = std::move(what);
    return false;
  }

  Material material(int index) {
    auto [it, fresh] = materials.try_emplace(index);
    if (!fresh) return it->second;
    Material m = makeMaterial(Color::white());
    if (index >= 0 && size_t(index) < model.materials.size()) {
      const auto& src = model.materials[size_t(index)];
      const auto& f = src.pbrMetallicRoughness.baseColorFactor;
      if (f.size() == 4) m->baseColor = {float(f[0]), float(f[1]), float(f[2]), float(f[3])};
      m->name = src.name;
      m->unlit = src.extensions.count("KHR_materials_unlit") > 0;
      m->picture = pictureOf(model, reading, src.pbrMetallicRoughness.baseColorTexture.index);
      // Rough surfaces shine less.
      m->specular = 0.35f * float(1.0 - std::clamp(src.pbrMetallicRoughness.roughnessFactor, 0.0, 1.0)) + 0.05f;
    }
    return it->second = m;
  }

  bool mesh(int index) {
    if (partsOfMesh.count(index)) return true;
    auto& parts = partsOfMesh[index];
    const auto& mesh = model.meshes[size_t(index)];
    int part = 0;
    for (const auto& prim : mesh.primitives) {
      ++part;
      if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
      auto pos = prim.attributes.find("POSITION");
      if (pos == prim.attributes.end()) continue;
      const std::string where = "mesh '" + mesh.name + "'";
      std::string why;
      std::vector<float> p, n, t;
      if (!readFloats(model, pos->second, 3, p, why)) return fail(where + " positions: " + why);
      const size_t count = p.size() / 3;
      std::vector<glm::vec3> positions(count), normals;
      std::vector<glm::vec2> uvs;
      for (size_t i = 0; i < count; ++i) positions[i] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
      if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) {
        if (!readFloats(model, it->second, 3, n, why)) return fail(where + " normals: " + why);
        if (n.size() == p.size())
          for (size_t i = 0; i < count; ++i) normals.push_back({n[3 * i], n[3 * i + 1], n[3 * i + 2]});
      }
      if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end()) {
        if (!readFloats(model, it->second, 2, t, why)) return fail(where + " picture coordinates: " + why);
        if (t.size() == count * 2)
          for (size_t i = 0; i < count; ++i) uvs.push_back({t[2 * i], t[2 * i + 1]});
      }
      std::vector<uint32_t> idx;
      if (prim.indices >= 0) {
        if (!readIndices(model, prim.indices, idx, why)) return fail(where + " indices: " + why);
      } else {
        for (uint32_t i = 0; i < count; ++i) idx.push_back(i);
      }
      for (uint32_t i : idx)
        if (i >= count) return fail(where + " has an index past its vertices");
      std::string name = mesh.name + (part > 1 ? "/" + std::to_string(part) : "");
      parts.push_back(out.meshes.size());
      out.meshes.push_back(
          meshes::fromTriangles(name, std::move(positions), std::move(idx), std::move(normals), std::move(uvs)));
      out.materials.push_back(material(prim.material));
    }
    return true;
  }

  bool node(int index, int parent, int depth) {
    if (index < 0 || size_t(index) >= model.nodes.size()) return fail("names a node that is not there");
    if (nodeIndex.count(index)) return fail("uses node " + std::to_string(index) + " twice in its tree");
    if (depth > kGltfMaxNesting) return fail("has nodes nested too deep");
    const auto& src = model.nodes[size_t(index)];
    GltfNode n;
    n.parent = parent;
    n.name = src.name.empty() ? "node" + std::to_string(index) : src.name;
    // Unique among its siblings, so a path names one node.
    std::set<std::string> taken;
    for (const GltfNode& o : out.nodes)
      if (o.parent == parent) taken.insert(o.name);
    if (taken.count(n.name)) n.name += "#" + std::to_string(index);
    if (src.matrix.size() == 16) {
      glm::mat4 m;
      for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(src.matrix[size_t(i)]);
      glm::vec3 skew;
      glm::vec4 perspective;
      glm::decompose(m, n.scale, n.rotation, n.translation, skew, perspective);
    } else {
      if (src.translation.size() == 3)
        n.translation = {float(src.translation[0]), float(src.translation[1]), float(src.translation[2])};
      if (src.rotation.size() == 4)
        n.rotation = glm::normalize(
            glm::quat(float(src.rotation[3]), float(src.rotation[0]), float(src.rotation[1]), float(src.rotation[2])));
      if (src.scale.size() == 3) n.scale = {float(src.scale[0]), float(src.scale[1]), float(src.scale[2])};
    }
    n.path = parent < 0 ? n.name : out.nodes[size_t(parent)].path + "/" + n.name;
    if (src.mesh >= 0) {
      if (size_t(src.mesh) >= model.meshes.size()) return fail("node '" + n.name + "' names a mesh that is not there");
      if (!mesh(src.mesh)) return false;
      n.parts = partsOfMesh[src.mesh];
    }
    const size_t self = out.nodes.size();
    nodeIndex[index] = self;
    out.nodes.push_back(std::move(n));
    for (int child : src.children)
      if (!node(child, int(self), depth + 1)) return false;
    return true;
  }

  bool animation(const tinygltf::Animation& a, size_t number) {
    auto clip = std::make_shared<AnimationClipData>();
    clip->name = a.name.empty() ? "animation" + std::to_string(number) : a.name;
    for (const auto& ch : a.channels) {
      if (ch.sampler < 0 || size_t(ch.sampler) >= a.samplers.size())
        return fail(clip->name + " names a sampler that is not there");
      const auto found = nodeIndex.find(ch.target_node);
      if (found == nodeIndex.end()) continue;  // a node outside the scene read
      TransformTrack t;
      const int width = ch.target_path == "rotation" ? 4 : 3;
      if (ch.target_path == "translation")
        t.channel = TransformTrack::Channel::Translation;
      else if (ch.target_path == "rotation")
        t.channel = TransformTrack::Channel::Rotation;
      else if (ch.target_path == "scale")
        t.channel = TransformTrack::Channel::Scale;
      else
        continue;  // morph weights are not drawn
      const auto& sampler = a.samplers[size_t(ch.sampler)];
      const bool cubic = sampler.interpolation == "CUBICSPLINE";
      t.interpolation = sampler.interpolation == "STEP" ? Interpolation::Step : Interpolation::Linear;
      std::string why;
      std::vector<float> times, values;
      if (!readFloats(model, sampler.input, 1, times, why)) return fail(clip->name + " times: " + why);
      if (!readFloats(model, sampler.output, width, values, why)) return fail(clip->name + " values: " + why);
      const size_t per = cubic ? 3 : 1;  // a cubic key brings its tangents: the value is the middle one
      if (values.size() != times.size() * size_t(width) * per)
        return fail(clip->name + " has keys and values that do not match");
      for (size_t i = 0; i < times.size(); ++i) {
        if (!std::isfinite(times[i]) || (i > 0 && times[i] < times[i - 1]))
          return fail(clip->name + " has key times that do not ascend");
        const float* v = &values[(i * per + (cubic ? 1 : 0)) * size_t(width)];
        t.values.push_back({v[0], v[1], v[2], width == 4 ? v[3] : 0.0f});
      }
      t.times = std::move(times);
      // Tracks name nodes below the model's own root node.
      t.path = out.nodes[found->second].path;
      clip->track(std::move(t));
    }
    clip->wrapMode = WrapMode::Loop;
    out.animations.push_back(clip);
    return true;
  }
};

}  // namespace

GltfModel readGltf(std::string_view bytes, bool binary, const std::filesystem::path& folder, const std::string& name) {
  GltfModel out;
  auto refuse = [&](const std::string& why) {
    out.error = name + ": " + why;
    return out;
  };
  if (bytes.size() > kLargestModelFile) return refuse("larger than a model may be");
  if (!jsonNestingWithin(jsonOf(bytes, binary), kGltfMaxNesting)) return refuse("nested too deep");
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  Reading reading{folder.empty() ? std::string() : folder.string(), {}, &model, {}, {}};
  loader.SetFsCallbacks({&fileExists, &expandPath, &readThroughEngine, &writeNothing, &reading});
  loader.SetImageLoader(&decodeImage, &reading);
  std::string error, warning;
  const auto length = static_cast<unsigned int>(bytes.size());
  const std::string base = reading.folder.empty() ? std::string() : reading.folder;
  const bool ok = binary
                      ? loader.LoadBinaryFromMemory(&model, &error, &warning,
                                                    reinterpret_cast<const unsigned char*>(bytes.data()), length, base)
                      : loader.LoadASCIIFromString(&model, &error, &warning, bytes.data(), length, base);
  if (!reading.refused.empty())
    return refuse("refuses to read '" + reading.refused + "': not a name inside its folder");
  if (!ok) return refuse(error.empty() ? "not a glTF file" : error);

  Builder b{model, reading, out, {}, {}, {}};
  std::vector<int> roots;
  if (model.defaultScene >= 0 && size_t(model.defaultScene) < model.scenes.size())
    roots = model.scenes[size_t(model.defaultScene)].nodes;
  else if (!model.scenes.empty())
    roots = model.scenes.front().nodes;
  else {
    // No scene: every node that no other node holds is a root.
    std::vector<bool> held(model.nodes.size());
    for (const auto& n : model.nodes)
      for (int c : n.children)
        if (c >= 0 && size_t(c) < held.size()) held[size_t(c)] = true;
    for (size_t i = 0; i < held.size(); ++i)
      if (!held[i]) roots.push_back(int(i));
  }
  for (int r : roots)
    if (!b.node(r, -1, 0)) return refuse(out.error);
  // A file of bare meshes (no nodes) still gives its meshes.
  if (model.nodes.empty())
    for (size_t i = 0; i < model.meshes.size(); ++i)
      if (!b.mesh(int(i))) return refuse(out.error);
  for (size_t i = 0; i < model.animations.size(); ++i)
    if (!b.animation(model.animations[i], i)) return refuse(out.error);
  out.ok = true;
  return out;
}

GltfModel loadGltf(const std::filesystem::path& file) {
  const FileContents text = readWholeFile(file, kLargestModelFile);
  if (!text) {
    GltfModel out;
    out.error = text.description(file);
    return out;
  }
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  return readGltf(text.bytes, file.extension() == ".glb", folder, file.string());
}

}  // namespace cc
