// A frame of 100 rounded blocks (three materials), a ground, a character and
// a UI over them, at 1280x720 with the shadow map on: the engine's whole frame
// (engine frame, frame list, GL renderer) against a bare GL 3.3 program that
// draws the same meshes instanced with the same shaders, shadow pass
// included. Both wait for the GL to finish each frame. Needs a display. With
// RENDER_BENCH_PNG=prefix each side's last frame is written as prefix-engine.png
// and prefix-bare.png, to see that both draw the same.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <glm/gtc/type_ptr.hpp>

#include "engine/media/encode_png.h"
#include "engine/render/frame.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/world_pass.h"
#include "engine/render/gl/world_shaders.h"
#include "engine/testing/gl_window.h"
#include "engine/testing/sample_world.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"

namespace cc {
namespace {

constexpr int kWidth = 1280, kHeight = 720, kBlocks = 100;

void saveLastFrame(const char* side) {
  const char* prefix = std::getenv("RENDER_BENCH_PNG");
  if (!prefix) return;
  std::vector<unsigned char> rows(size_t(kWidth) * kHeight * 4), top(rows.size());
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  for (int y = 0; y < kHeight; ++y)
    std::copy_n(&rows[size_t(kHeight - 1 - y) * kWidth * 4], kWidth * 4, &top[size_t(y) * kWidth * 4]);
  cc::writePng(std::string(prefix) + "-" + side + ".png", kWidth, kHeight, top);
}

testing::GlWindow* window() {
  static std::unique_ptr<testing::GlWindow> w = [] {
    std::string error;
    auto made = testing::GlWindow::open(kWidth, kHeight, &error);
    if (!made) std::fprintf(stderr, "bench_render: %s\n", error.c_str());
    return made;
  }();
  return w.get();
}

void addUi(Engine& e) {
  Node& canvas = e.createNode("Canvas");
  canvas.add<Canvas>();
  canvas.add<UIRect>();
  Node& bar = e.createNode("Bar", &canvas);
  auto& r = bar.add<UIRect>();
  r.anchoredPosition = {0, 460};
  r.sizeDelta = {1920, 160};
  bar.add<Image>().color = {0, 0, 0, 0.5f};
  for (int i = 0; i < 3; ++i) {
    Node& label = e.createNode("Label", &bar);
    auto& lr = label.add<UIRect>();
    lr.anchoredPosition = {float(i - 1) * 600, 0};
    lr.sizeDelta = {500, 100};
    auto& t = label.add<Text>();
    t.text = i == 0 ? "Cubi: 12/100" : i == 1 ? "Cento Cubi" : "Vite: 3";
    t.fontSize = 56;
  }
}

void EngineFrame(benchmark::State& state) {
  if (!window()) return state.SkipWithError("no display");
  std::string error;
  auto renderer = GlRenderer::create(findDefaultFont(CENTOCUBI_ASSETS), &error);
  if (!renderer) return state.SkipWithError(error.c_str());
  testing::TestGame game;
  Engine& e = game.engine();
  e.service<UIScreen>().size = {window()->width(), window()->height()};
  testing::addSampleWorld(e, kBlocks);
  addUi(e);
  for (auto _ : state) {
    game.clock().advance(1.0 / 60);
    e.frame();
    renderer->draw(buildFrame(e));
    window()->finish();
  }
  saveLastFrame("engine");
  state.counters["draw_calls_3d"] = renderer->worldDrawCalls();
}

// The same meshes and shaders by hand: meshes uploaded once, the instance
// matrices each frame, one instanced call per mesh and material per pass.
struct Bare {
  struct Group {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    const void *mesh = nullptr, *material = nullptr;
    Color color;
    float specular = 0, shininess = 1;
    std::vector<glm::mat4> worlds;
    size_t start = 0;
  };
  std::vector<Group> groups;
  std::vector<glm::mat4> packed;
  GLuint program = 0, shadowProgram = 0, instances = 0, shadowFbo = 0, shadowMap = 0, white = 0;
  WorldDrawList list;
  glm::mat4 light{1.0f};
  int calls = 0;

  explicit Bare(const WorldDrawList& world) : list(world) {
    std::string error;
    program = detail::linkProgram(detail::kWorldVertexShader, detail::kWorldFragmentShader, &error);
    shadowProgram = detail::linkProgram(detail::kShadowVertexShader, detail::kShadowFragmentShader, &error);
    glGenBuffers(1, &instances);
    for (const MeshDraw& d : world.draws) {
      Group* g = nullptr;
      for (auto& h : groups)
        if (h.mesh == d.mesh.get() && h.material == d.material.get()) g = &h;
      if (!g) g = &make(d);
      g->worlds.push_back(d.world);
    }
    for (auto& g : groups) {
      g.start = packed.size();
      packed.insert(packed.end(), g.worlds.begin(), g.worlds.end());
    }
    Bounds casters;
    for (const MeshDraw& d : world.casters) casters.add(d.mesh->bounds.transformed(d.world));
    light = detail::shadowMatrix(world.lightDirection, casters);
    int size = world.settings.shadowMapSize;
    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  }
  ~Bare() {
    for (auto& g : groups) {
      glDeleteVertexArrays(1, &g.vao);
      glDeleteBuffers(1, &g.vbo);
      glDeleteBuffers(1, &g.ibo);
    }
    glDeleteBuffers(1, &instances);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowMap);
    glDeleteTextures(1, &white);
    glDeleteProgram(program);
    glDeleteProgram(shadowProgram);
  }

  Group& make(const MeshDraw& d) {
    Group& g = groups.emplace_back();
    g.mesh = d.mesh.get();
    g.material = d.material.get();
    g.color = d.material->baseColor;
    g.specular = d.material->specular;
    g.shininess = d.material->shininess;
    g.count = GLsizei(d.mesh->indices.size());
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.mesh->vertices.size() * sizeof(MeshVertex)), d.mesh->vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(24));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.mesh->indices.size() * 4), d.mesh->indices.data(),
                 GL_STATIC_DRAW);
    for (GLuint i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(3 + i);
      glVertexAttribDivisor(3 + i, 1);
    }
    glBindVertexArray(0);
    return g;
  }

  void instancesOf(const Group& g) {
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    for (GLuint i = 0; i < 4; ++i)
      glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                            reinterpret_cast<void*>(g.start * sizeof(glm::mat4) + i * sizeof(glm::vec4)));
  }

  void frame() {
    calls = 0;
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(packed.size() * sizeof(glm::mat4)), packed.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    int size = list.settings.shadowMapSize;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(shadowProgram);
    glUniformMatrix4fv(glGetUniformLocation(shadowProgram, "lightViewProjection"), 1, GL_FALSE, glm::value_ptr(light));
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glDisable(GL_CULL_FACE);
    for (auto& g : groups) {
      instancesOf(g);
      glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, GLsizei(g.worlds.size()));
      ++calls;
    }
    glEnable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    auto at = [&](const char* n) { return glGetUniformLocation(program, n); };
    glm::mat4 vp = list.projection * list.view;
    const RenderSettings& s = list.settings;
    glUniformMatrix4fv(at("viewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
    glUniformMatrix4fv(at("lightViewProjection"), 1, GL_FALSE, glm::value_ptr(light));
    glUniform3fv(at("cameraPosition"), 1, glm::value_ptr(list.cameraPosition));
    glUniform1i(at("hasLight"), 1);
    glUniform3fv(at("lightDirection"), 1, glm::value_ptr(list.lightDirection));
    glUniform3f(at("lightColor"), list.lightColor.r, list.lightColor.g, list.lightColor.b);
    glUniform3f(at("ambient"), s.ambient.r, s.ambient.g, s.ambient.b);
    glUniform1i(at("fog"), s.fog);
    glUniform3f(at("fogColor"), s.fogColor.r, s.fogColor.g, s.fogColor.b);
    glUniform1f(at("fogStart"), s.fogStart);
    glUniform1f(at("fogEnd"), s.fogEnd);
    glUniform1i(at("shadows"), 1);
    glUniform1f(at("shadowTexel"), 1.0f / float(size));
    glUniform1i(at("picture"), 0);
    glUniform1i(at("shadowMap"), 1);
    glUniform1i(at("unlit"), 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white);
    for (auto& g : groups) {
      glUniform4f(at("baseColor"), g.color.r, g.color.g, g.color.b, g.color.a);
      glUniform1f(at("specular"), g.specular);
      glUniform1f(at("shininess"), g.shininess);
      instancesOf(g);
      glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, GLsizei(g.worlds.size()));
      ++calls;
    }
    glBindVertexArray(0);
  }
};

void BareGlFrame(benchmark::State& state) {
  if (!window()) return state.SkipWithError("no display");
  testing::TestGame game;
  Engine& e = game.engine();
  e.service<UIScreen>().size = {window()->width(), window()->height()};
  testing::addSampleWorld(e, kBlocks);
  e.frame();
  Bare bare(buildWorldDrawList(e, kWidth, kHeight));
  for (auto _ : state) {
    bare.frame();
    window()->finish();
  }
  saveLastFrame("bare");
  state.counters["draw_calls_3d"] = bare.calls;
}

// Both sides in turn, a frame each, in one context: the machine's load (and
// llvmpipe's threads) weigh on both alike. The figures to compare.
void EngineAgainstBareGl(benchmark::State& state) {
  if (!window()) return state.SkipWithError("no display");
  std::string error;
  auto renderer = GlRenderer::create(findDefaultFont(CENTOCUBI_ASSETS), &error);
  if (!renderer) return state.SkipWithError(error.c_str());
  testing::TestGame game;
  Engine& e = game.engine();
  e.service<UIScreen>().size = {window()->width(), window()->height()};
  testing::addSampleWorld(e, kBlocks);
  addUi(e);
  e.frame();
  Bare bare(buildWorldDrawList(e, kWidth, kHeight));
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0, bareSeconds = 0;
  auto engineFrame = [&] {
    auto t0 = Clock::now();
    game.clock().advance(1.0 / 60);
    e.frame();
    renderer->draw(buildFrame(e));
    window()->finish();
    engineSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
  };
  auto bareFrame = [&] {
    auto t0 = Clock::now();
    glDisable(GL_BLEND);  // as a bare program would have it
    bare.frame();
    window()->finish();
    bareSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
  };
  bool engineFirst = true;  // the order flips every iteration: neither side always follows the other
  for (auto _ : state) {
    if (engineFirst) {
      engineFrame();
      bareFrame();
    } else {
      bareFrame();
      engineFrame();
    }
    engineFirst = !engineFirst;
  }
  double n = double(state.iterations());
  state.counters["engine_frame_ms"] = engineSeconds / n * 1e3;
  state.counters["bare_frame_ms"] = bareSeconds / n * 1e3;
  state.counters["ratio"] = engineSeconds / bareSeconds;
  state.counters["engine_calls_3d"] = renderer->worldDrawCalls();
  state.counters["bare_calls_3d"] = bare.calls;
}

BENCHMARK(EngineAgainstBareGl)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(EngineFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BareGlFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace cc
