#include "engine/render/gl/world_pass.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/world_shaders.h"

namespace cc::detail {

glm::mat4 shadowMatrix(const glm::vec3& lightDirection, const Bounds& casters) {
  if (casters.empty()) return glm::mat4(1.0f);
  glm::vec3 dir = glm::normalize(lightDirection);
  glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::vec3 centre = casters.center();
  float radius = glm::length(casters.size()) * 0.5f + 1.0f;
  glm::mat4 view = glm::lookAt(centre - dir * radius, centre, up);
  // Across the light: the casters' extent; along it, room below them for the ground they fall on.
  Bounds across = casters.transformed(view);
  const float pad = 0.5f, below = 20.0f;
  glm::mat4 proj = glm::ortho(across.min.x - pad, across.max.x + pad, across.min.y - pad, across.max.y + pad,
                              -across.max.z - pad, -across.min.z + below);
  return proj * view;
}

struct WorldPass::Impl {
  TextureOf textureOf;
  GLuint program = 0, shadowProgram = 0, white = 0;
  GLuint instances = 0;
  GLuint shadowFbo = 0, shadowMap = 0;
  int shadowSize = 0;
  // The static casters' depth, drawn once per version of them (and per light and size).
  GLuint keptFbo = 0, keptMap = 0;
  uint64_t keptVersion = 0;
  int keptSize = 0;
  glm::vec3 keptDirection{0.0f};
  glm::mat4 keptMatrix{1.0f};
  int keptDraws = 0;  // times the kept map was drawn (tests and benchmarks)
  int drawCalls = 0;
  struct Uniforms {
    GLint viewProjection, lightViewProjection, baseColor, picture, unlit, specular, shininess, cameraPosition, hasLight,
        lightDirection, lightColor, ambient, fog, fogColor, fogStart, fogEnd, shadows, shadowMap, shadowTexel, fogged;
  } u{};
  GLint shadowLightViewProjection = -1;

  struct MeshEntry {
    std::weak_ptr<const MeshData> mesh;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  std::unordered_map<const MeshData*, MeshEntry> meshes;

  struct Group {
    const MeshDraw* first;  // mesh, material and shadow flag of the whole group
    size_t start = 0;
    std::vector<glm::mat4> worlds;
  };
  std::vector<Group> groups;
  std::vector<glm::mat4> packed;

  ~Impl() {
    for (auto& [k, m] : meshes) drop(m);
    if (instances) glDeleteBuffers(1, &instances);
    if (shadowMap) glDeleteTextures(1, &shadowMap);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (keptMap) glDeleteTextures(1, &keptMap);
    if (keptFbo) glDeleteFramebuffers(1, &keptFbo);
    if (white) glDeleteTextures(1, &white);
    if (program) glDeleteProgram(program);
    if (shadowProgram) glDeleteProgram(shadowProgram);
  }

  // Meshes no renderer holds any more leave the GPU too.
  void dropUnused() {
    for (auto it = meshes.begin(); it != meshes.end();)
      if (it->second.mesh.expired()) {
        drop(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
  }

  static void drop(MeshEntry& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }

  MeshEntry& upload(const Mesh& mesh) {
    auto it = meshes.find(mesh.get());
    if (it != meshes.end() && !it->second.mesh.expired()) return it->second;
    if (it != meshes.end()) {  // the address was reused by a new mesh
      drop(it->second);
      meshes.erase(it);
    }
    MeshEntry e;
    e.mesh = mesh;
    e.count = GLsizei(mesh->indices.size());
    glGenVertexArrays(1, &e.vao);
    glGenBuffers(1, &e.vbo);
    glGenBuffers(1, &e.ibo);
    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(MeshVertex)), mesh->vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    for (GLuint i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(3 + i);
      glVertexAttribDivisor(3 + i, 1);
    }
    glBindVertexArray(0);
    return meshes.emplace(mesh.get(), e).first->second;
  }

  // Points the mesh's instance attributes at the group's matrices in the instance buffer.
  void bindInstances(const MeshEntry& m, size_t start) {
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    for (GLuint i = 0; i < 4; ++i)
      glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                            reinterpret_cast<void*>(start * sizeof(glm::mat4) + i * sizeof(glm::vec4)));
  }

  // Leaves bound the framebuffer that was bound before.
  void makeShadowMap(int size) {
    if (shadowSize == size) return;
    makeDepthTarget(shadowFbo, shadowMap, size);
    shadowSize = size;
  }
  static void makeDepthTarget(GLuint& fbo, GLuint& map, int size) {
    GLint given = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &given);
    if (!map) glGenTextures(1, &map);
    if (!fbo) glGenFramebuffers(1, &fbo);
    glBindTexture(GL_TEXTURE_2D, map);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(given));
  }

  // Depth of the groups that cast shadows, seen from the light, into the bound framebuffer.
  void drawDepth() {
    for (auto& g : groups) {
      if (!g.first->castShadows || g.first->material->unlit) continue;
      auto& mesh = upload(g.first->mesh);
      bindInstances(mesh, g.start);
      glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr, GLsizei(g.worlds.size()));
      ++drawCalls;
    }
  }

  void group(const std::vector<MeshDraw>& draws) {
    for (auto& g : groups) g.worlds.clear();
    size_t used = 0;
    // Groups by mesh, material and shadow flag; first seen, first drawn.
    struct Key {
      const void *mesh, *material;
      bool shadow;
      bool operator==(const Key&) const = default;
    };
    struct KeyHash {
      size_t operator()(const Key& k) const {
        return std::hash<const void*>()(k.mesh) * 31 + std::hash<const void*>()(k.material) * 7 + k.shadow;
      }
    };
    std::unordered_map<Key, size_t, KeyHash> index;
    for (const MeshDraw& d : draws) {
      Key k{d.mesh.get(), d.material.get(), d.castShadows};
      auto [it, fresh] = index.try_emplace(k, used);
      if (fresh) {
        if (used == groups.size()) groups.emplace_back();
        groups[used].first = &d;
        ++used;
      }
      groups[it->second].worlds.push_back(d.world);
    }
    groups.resize(used);
    // Opaque first, then see-through ones over them.
    std::stable_partition(groups.begin(), groups.end(),
                          [](const Group& g) { return g.first->material->baseColor.a >= 1.0f; });
    packed.clear();
    for (auto& g : groups) {
      g.start = packed.size();
      packed.insert(packed.end(), g.worlds.begin(), g.worlds.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(packed.size() * sizeof(glm::mat4)), packed.data(), GL_STREAM_DRAW);
  }
};

std::unique_ptr<WorldPass> WorldPass::create(TextureOf textureOf, std::string* error) {
  auto m = std::make_unique<Impl>();
  m->textureOf = std::move(textureOf);
  m->program = linkProgram(kWorldVertexShader, kWorldFragmentShader, error);
  if (m->program) m->shadowProgram = linkProgram(kShadowVertexShader, kShadowFragmentShader, error);
  if (!m->program || !m->shadowProgram) {
    *error = "3D " + *error;
    return nullptr;
  }
  auto at = [&](const char* name) { return glGetUniformLocation(m->program, name); };
  m->u = {at("viewProjection"),
          at("lightViewProjection"),
          at("baseColor"),
          at("picture"),
          at("unlit"),
          at("specular"),
          at("shininess"),
          at("cameraPosition"),
          at("hasLight"),
          at("lightDirection"),
          at("lightColor"),
          at("ambient"),
          at("fog"),
          at("fogColor"),
          at("fogStart"),
          at("fogEnd"),
          at("shadows"),
          at("shadowMap"),
          at("shadowTexel"),
          at("fogged")};
  m->shadowLightViewProjection = glGetUniformLocation(m->shadowProgram, "lightViewProjection");
  glGenBuffers(1, &m->instances);
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &m->white);
  glBindTexture(GL_TEXTURE_2D, m->white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return std::unique_ptr<WorldPass>(new WorldPass(std::move(m)));
}

WorldPass::WorldPass(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WorldPass::~WorldPass() = default;

void WorldPass::draw(const WorldDrawList& world, int width, int height) {
  Impl& m = *impl_;
  m.drawCalls = 0;
  glClearColor(world.clearColor.r, world.clearColor.g, world.clearColor.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (world.draws.empty()) return m.dropUnused();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);

  // The frame goes where the caller bound it (the window, or a picture of its own).
  GLint target = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  bool shadows = world.hasLight && world.shadows && world.settings.shadowMapSize > 0;
  glm::mat4 lightMatrix(1.0f);
  if (shadows) {
    const int size = std::clamp(world.settings.shadowMapSize, 64, 8192);
    m.makeShadowMap(size);
    const bool kept = world.kept && !world.kept->bounds.empty();
    glUseProgram(m.shadowProgram);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glDisable(GL_CULL_FACE);  // open meshes (planes, glTF leaves) throw shadows from both sides
    if (kept) {
      const glm::vec3 dir = glm::normalize(world.lightDirection);
      if (m.keptVersion != world.kept->version || m.keptSize != size || m.keptDirection != dir) {
        // The static casters, once: the whole set, so the map holds wherever the camera goes.
        m.keptMatrix = shadowMatrix(dir, world.kept->bounds);
        if (m.keptSize != size) Impl::makeDepthTarget(m.keptFbo, m.keptMap, size);
        glBindFramebuffer(GL_FRAMEBUFFER, m.keptFbo);
        glViewport(0, 0, size, size);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUniformMatrix4fv(m.shadowLightViewProjection, 1, GL_FALSE, glm::value_ptr(m.keptMatrix));
        m.group(world.kept->draws);
        m.drawDepth();
        m.keptVersion = world.kept->version;
        m.keptSize = size;
        m.keptDirection = dir;
        ++m.keptDraws;
      }
      lightMatrix = m.keptMatrix;
      glBindFramebuffer(GL_READ_FRAMEBUFFER, m.keptFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.shadowFbo);
      glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
    } else {
      Bounds casters;
      for (const MeshDraw& d : world.casters) casters.add(d.mesh->bounds.transformed(d.world));
      lightMatrix = shadowMatrix(world.lightDirection, casters);
      glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glViewport(0, 0, size, size);
    glUniformMatrix4fv(m.shadowLightViewProjection, 1, GL_FALSE, glm::value_ptr(lightMatrix));
    if (!world.casters.empty()) {
      m.group(world.casters);
      m.drawDepth();
    }
    glEnable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
  }

  m.group(world.draws);
  glViewport(0, 0, width, height);
  glUseProgram(m.program);
  const RenderSettings& s = world.settings;
  glm::mat4 vp = world.projection * world.view;
  glUniformMatrix4fv(m.u.viewProjection, 1, GL_FALSE, glm::value_ptr(vp));
  glUniformMatrix4fv(m.u.lightViewProjection, 1, GL_FALSE, glm::value_ptr(lightMatrix));
  glUniform3fv(m.u.cameraPosition, 1, glm::value_ptr(world.cameraPosition));
  glUniform1i(m.u.hasLight, world.hasLight);
  glUniform3fv(m.u.lightDirection, 1, glm::value_ptr(world.lightDirection));
  glUniform3f(m.u.lightColor, world.lightColor.r, world.lightColor.g, world.lightColor.b);
  glUniform3f(m.u.ambient, s.ambient.r, s.ambient.g, s.ambient.b);
  glUniform1i(m.u.fog, s.fog);
  glUniform3f(m.u.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b);
  glUniform1f(m.u.fogStart, s.fogStart);
  glUniform1f(m.u.fogEnd, s.fogEnd);
  glUniform1i(m.u.shadows, shadows);
  glUniform1f(m.u.shadowTexel, shadows ? 1.0f / float(m.shadowSize) : 0.0f);
  glUniform1i(m.u.picture, 0);
  glUniform1i(m.u.shadowMap, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? m.shadowMap : 0);
  glActiveTexture(GL_TEXTURE0);
  bool blending = false;
  for (auto& g : m.groups) {
    const MaterialData& mat = *g.first->material;
    if (mat.baseColor.a < 1.0f && !blending) {
      blending = true;
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    glUniform4f(m.u.baseColor, mat.baseColor.r, mat.baseColor.g, mat.baseColor.b, mat.baseColor.a);
    glUniform1i(m.u.unlit, mat.unlit);
    glUniform1i(m.u.fogged, mat.fog);
    glUniform1f(m.u.specular, mat.specular);
    glUniform1f(m.u.shininess, std::max(1.0f, mat.shininess));
    glBindTexture(GL_TEXTURE_2D, mat.picture ? m.textureOf(mat.picture) : m.white);
    auto& mesh = m.upload(g.first->mesh);
    m.bindInstances(mesh, g.start);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr, GLsizei(g.worlds.size()));
    ++m.drawCalls;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  m.dropUnused();
}

void WorldPass::skip() {
  impl_->drawCalls = 0;
  impl_->dropUnused();
}

int WorldPass::drawCalls() const { return impl_->drawCalls; }
int WorldPass::keptShadowDraws() const { return impl_->keptDraws; }

}  // namespace cc::detail
