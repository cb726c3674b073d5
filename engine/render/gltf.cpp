#include "engine/render/gltf.h"

#include <tiny_gltf.h>

#include <cstring>

#include "engine/read_file.h"

namespace cc {

namespace {

// Model files and their buffers are read whole into memory; past this they are refused.
constexpr size_t kLargestModelFile = size_t(256) << 20;

// The loader's own file reads (a .gltf's buffers and pictures) go through the engine's reader.
bool readThroughEngine(std::vector<unsigned char>* out, std::string* err, const std::string& path, void*) {
  const FileContents f = readWholeFile(path, kLargestModelFile);
  if (!f) {
    if (err) *err += f.description(path) + "\n";
    return false;
  }
  out->assign(f.bytes.begin(), f.bytes.end());
  return true;
}

// The accessor's elements as `width` floats each; empty when it is not floats of that width.
std::vector<float> floats(const tinygltf::Model& model, int index, int width) {
  std::vector<float> out;
  if (index < 0 || size_t(index) >= model.accessors.size()) return out;
  const auto& acc = model.accessors[size_t(index)];
  if (acc.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
      tinygltf::GetNumComponentsInType(uint32_t(acc.type)) != width)
    return out;
  if (acc.bufferView < 0 || size_t(acc.bufferView) >= model.bufferViews.size()) return out;
  const auto& view = model.bufferViews[size_t(acc.bufferView)];
  if (view.buffer < 0 || size_t(view.buffer) >= model.buffers.size()) return out;
  const auto& data = model.buffers[size_t(view.buffer)].data;
  size_t stride = view.byteStride ? view.byteStride : sizeof(float) * size_t(width);
  size_t start = view.byteOffset + acc.byteOffset;
  if (acc.count > 0 && start + stride * (acc.count - 1) + sizeof(float) * size_t(width) > data.size()) return out;
  out.resize(acc.count * size_t(width));
  for (size_t i = 0; i < acc.count; ++i)
    std::memcpy(&out[i * size_t(width)], data.data() + start + stride * i, sizeof(float) * size_t(width));
  return out;
}

bool indices(const tinygltf::Model& model, int index, std::vector<uint32_t>& out) {
  if (index < 0 || size_t(index) >= model.accessors.size()) return false;
  const auto& acc = model.accessors[size_t(index)];
  if (acc.bufferView < 0 || size_t(acc.bufferView) >= model.bufferViews.size()) return false;
  const auto& view = model.bufferViews[size_t(acc.bufferView)];
  if (view.buffer < 0 || size_t(view.buffer) >= model.buffers.size()) return false;
  const auto& data = model.buffers[size_t(view.buffer)].data;
  size_t size = acc.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                : acc.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                : acc.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT   ? 4
                                                                              : 0;
  if (size == 0) return false;
  size_t stride = view.byteStride ? view.byteStride : size;
  size_t start = view.byteOffset + acc.byteOffset;
  if (acc.count > 0 && start + stride * (acc.count - 1) + size > data.size()) return false;
  out.resize(acc.count);
  for (size_t i = 0; i < acc.count; ++i) {
    const unsigned char* p = data.data() + start + stride * i;
    uint32_t v = 0;
    if (size == 1) v = p[0];
    if (size == 2) {
      uint16_t s;
      std::memcpy(&s, p, 2);
      v = s;
    }
    if (size == 4) std::memcpy(&v, p, 4);
    out[i] = v;
  }
  return true;
}

}  // namespace

GltfMeshes loadGltf(const std::filesystem::path& file) {
  GltfMeshes out;
  const FileContents text = readWholeFile(file, kLargestModelFile);
  if (!text) {
    out.error = text.description(file);
    return out;
  }
  tinygltf::TinyGLTF loader;
  loader.SetFsCallbacks(
      {&tinygltf::FileExists, &tinygltf::ExpandFilePath, &readThroughEngine, &tinygltf::WriteWholeFile, nullptr});
  tinygltf::Model model;
  std::string error, warning;
  const bool binary = file.extension() == ".glb";
  const std::string baseDir = file.parent_path().string();
  const auto length = static_cast<unsigned int>(text.bytes.size());
  bool ok =
      binary ? loader.LoadBinaryFromMemory(&model, &error, &warning,
                                           reinterpret_cast<const unsigned char*>(text.bytes.data()), length, baseDir)
             : loader.LoadASCIIFromString(&model, &error, &warning, text.bytes.data(), length, baseDir);
  if (!ok) {
    out.error = file.string() + ": " + (error.empty() ? "not a glTF file" : error);
    return out;
  }
  for (const auto& mesh : model.meshes) {
    int part = 0;
    for (const auto& prim : mesh.primitives) {
      ++part;
      if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
      auto pos = prim.attributes.find("POSITION");
      if (pos == prim.attributes.end()) continue;
      std::vector<float> p = floats(model, pos->second, 3);
      if (p.empty()) {
        out.error = file.string() + ": mesh '" + mesh.name + "' has unreadable positions";
        return out;
      }
      size_t count = p.size() / 3;
      std::vector<glm::vec3> positions(count), normals;
      std::vector<glm::vec2> uvs;
      for (size_t i = 0; i < count; ++i) positions[i] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
      if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) {
        std::vector<float> n = floats(model, it->second, 3);
        if (n.size() == p.size())
          for (size_t i = 0; i < count; ++i) normals.push_back({n[3 * i], n[3 * i + 1], n[3 * i + 2]});
      }
      if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end()) {
        std::vector<float> t = floats(model, it->second, 2);
        if (t.size() == count * 2)
          for (size_t i = 0; i < count; ++i) uvs.push_back({t[2 * i], t[2 * i + 1]});
      }
      std::vector<uint32_t> idx;
      if (prim.indices >= 0) {
        if (!indices(model, prim.indices, idx)) {
          out.error = file.string() + ": mesh '" + mesh.name + "' has unreadable indices";
          return out;
        }
      } else {
        for (uint32_t i = 0; i < count; ++i) idx.push_back(i);
      }
      for (uint32_t i : idx)
        if (i >= count) {
          out.error = file.string() + ": mesh '" + mesh.name + "' has an index past its vertices";
          return out;
        }
      std::string name = mesh.name + (part > 1 ? "/" + std::to_string(part) : "");
      out.meshes.push_back(
          meshes::fromTriangles(name, std::move(positions), std::move(idx), std::move(normals), std::move(uvs)));
      Material material = makeMaterial(Color::white());
      if (prim.material >= 0 && size_t(prim.material) < model.materials.size()) {
        const auto& m = model.materials[size_t(prim.material)];
        const auto& f = m.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4) material->baseColor = {float(f[0]), float(f[1]), float(f[2]), float(f[3])};
        material->name = m.name;
        material->unlit = m.extensions.count("KHR_materials_unlit") > 0;
      }
      out.materials.push_back(material);
    }
  }
  out.ok = true;
  return out;
}

}  // namespace cc
