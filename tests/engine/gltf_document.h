#pragma once
// Writes small glTF texts for the loader's tests: binary data goes into one
// buffer carried inside the text (a base64 data URI), and each helper returns
// the index of what it added, so a test can then bend one value of the JSON.

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace cc::testing {

struct GltfDocument {
  nlohmann::json j = {{"asset", {{"version", "2.0"}}}};
  std::string bin;

  int view(const void* data, size_t size) {
    while (bin.size() % 4) bin.push_back('\0');
    const size_t at = bin.size();
    bin.append(static_cast<const char*>(data), size);
    j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", size}});
    return int(j["bufferViews"].size() - 1);
  }
  // An accessor of floats, `width` each ("SCALAR", "VEC2", "VEC3", "VEC4").
  int floats(const std::vector<float>& v, const char* type, int width) {
    int bv = view(v.data(), v.size() * sizeof(float));
    j["accessors"].push_back(
        {{"bufferView", bv}, {"componentType", 5126}, {"count", v.size() / size_t(width)}, {"type", type}});
    return int(j["accessors"].size() - 1);
  }
  int indices(const std::vector<uint16_t>& v) {
    int bv = view(v.data(), v.size() * 2);
    j["accessors"].push_back({{"bufferView", bv}, {"componentType", 5123}, {"count", v.size()}, {"type", "SCALAR"}});
    return int(j["accessors"].size() - 1);
  }
  // A mesh of one triangle primitive; returns the mesh's index.
  int triangle(const std::string& name, const std::vector<float>& positions, int material = -1) {
    nlohmann::json prim = {{"attributes", {{"POSITION", floats(positions, "VEC3", 3)}}}};
    if (material >= 0) prim["material"] = material;
    j["meshes"].push_back({{"name", name}, {"primitives", {prim}}});
    return int(j["meshes"].size() - 1);
  }
  int node(nlohmann::json n) {
    j["nodes"].push_back(std::move(n));
    return int(j["nodes"].size() - 1);
  }

  std::string text() const {
    nlohmann::json out = j;
    out["buffers"] = {{{"byteLength", bin.size()}, {"uri", "data:application/octet-stream;base64," + base64(bin)}}};
    return out.dump();
  }

  static std::string base64(const std::string& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
      const uint32_t n = uint32_t(uint8_t(in[i])) << 16 | uint32_t(uint8_t(in[i + 1])) << 8 | uint8_t(in[i + 2]);
      for (int s = 18; s >= 0; s -= 6) out += abc[(n >> s) & 63];
    }
    if (i + 1 == in.size()) {
      const uint32_t n = uint32_t(uint8_t(in[i])) << 16;
      out += abc[(n >> 18) & 63];
      out += abc[(n >> 12) & 63];
      out += "==";
    } else if (i + 2 == in.size()) {
      const uint32_t n = uint32_t(uint8_t(in[i])) << 16 | uint32_t(uint8_t(in[i + 1])) << 8;
      out += abc[(n >> 18) & 63];
      out += abc[(n >> 12) & 63];
      out += abc[(n >> 6) & 63];
      out += '=';
    }
    return out;
  }
};

}  // namespace cc::testing
