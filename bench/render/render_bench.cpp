// Frames at 1280x720 with the shadow map on, each side waiting for the GL to
// finish. Two worlds:
//  - a sample of 100 rounded blocks (three materials), a ground, a character
//    and a UI: the engine's whole frame (engine frame, frame list, GL
//    renderer) against a bare GL 3.3 program that draws the same meshes
//    instanced with the same shaders, shadow pass included;
//  - the game's own world at the journey's start: everything drawn and every
//    shadow redrawn each frame against the same frame culled to the view with
//    the static shadow map kept; and that culled frame against a bare program
//    drawing the same visible meshes (same shaders, pictures, and the static
//    shadow depth drawn once and copied in, as a peer keeping it would).
// Needs a display. With RENDER_BENCH_PNG=prefix each side's last frame is
// written as prefix-engine.png and prefix-bare.png (prefix-world-...), to see
// that both draw the same.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>

#include <glm/gtc/type_ptr.hpp>

#include "engine/media/encode_png.h"
#include "engine/render/frame.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/world_pass.h"
#include "engine/render/gl/world_shaders.h"
#include "engine/render/render_settings.h"
#include "engine/testing/gl_window.h"
#include "engine/testing/sample_world.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "scenes/world_models.h"
#include "scenes/world_scene.h"

namespace cc {
namespace {

constexpr int kWidth = 1280, kHeight = 720, kBlocks = 100;

void saveLastFrame(const std::string& side) {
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
    bool unlit = false, fog = true;
    GLuint texture = 0;
    std::vector<glm::mat4> worlds;
    size_t start = 0;
  };
  std::vector<Group> groups, casterGroups;  // the view's, and the moving casters' for the shadow map
  std::vector<glm::mat4> packed, packedCasters;
  GLuint program = 0, shadowProgram = 0, instances = 0, shadowFbo = 0, shadowMap = 0, white = 0;
  GLuint keptFbo = 0, keptMap = 0;  // with static casters: their depth, drawn once
  std::map<const void*, GLuint> textures;
  std::map<const char*, GLint> uniforms;  // by the address of the name's literal
  WorldDrawList list;
  glm::mat4 light{1.0f};
  int calls = 0;

  // Groups by mesh and material; opaque ones first.
  void gather(const std::vector<MeshDraw>& draws, std::vector<Group>& into, std::vector<glm::mat4>& pack) {
    for (const MeshDraw& d : draws) {
      Group* g = nullptr;
      for (auto& h : into)
        if (h.mesh == d.mesh.get() && h.material == d.material.get()) g = &h;
      if (!g) g = &make(d, into);
      g->worlds.push_back(d.world);
    }
    std::stable_partition(into.begin(), into.end(), [](const Group& g) { return g.color.a >= 1.0f; });
    for (auto& g : into) {
      g.start = pack.size();
      pack.insert(pack.end(), g.worlds.begin(), g.worlds.end());
    }
  }

  static void depthTarget(int size, GLuint& fbo, GLuint& map) {
    glGenTextures(1, &map);
    glBindTexture(GL_TEXTURE_2D, map);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void depthOf(std::vector<Group>& gs) {
    for (auto& g : gs) {
      if (g.unlit) continue;
      instancesOf(g);
      glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, GLsizei(g.worlds.size()));
      ++calls;
    }
  }

  explicit Bare(const WorldDrawList& world) : list(world) {
    std::string error;
    program = detail::linkProgram(detail::kWorldVertexShader, detail::kWorldFragmentShader, &error);
    shadowProgram = detail::linkProgram(detail::kShadowVertexShader, detail::kShadowFragmentShader, &error);
    glGenBuffers(1, &instances);
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gather(world.draws, groups, packed);
    gather(world.casters, casterGroups, packedCasters);
    int size = world.settings.shadowMapSize;
    const bool kept = world.kept && !world.kept->bounds.empty();
    if (kept) {
      // The static casters' depth, once, for the whole field.
      light = detail::shadowMatrix(world.lightDirection, world.kept->bounds);
      std::vector<Group> statics;
      std::vector<glm::mat4> packedStatics;
      gather(world.kept->draws, statics, packedStatics);
      depthTarget(size, keptFbo, keptMap);
      glBindBuffer(GL_ARRAY_BUFFER, instances);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(packedStatics.size() * sizeof(glm::mat4)), packedStatics.data(),
                   GL_STREAM_DRAW);
      glBindFramebuffer(GL_FRAMEBUFFER, keptFbo);
      glViewport(0, 0, size, size);
      glClear(GL_DEPTH_BUFFER_BIT);
      glUseProgram(shadowProgram);
      glUniformMatrix4fv(glGetUniformLocation(shadowProgram, "lightViewProjection"), 1, GL_FALSE,
                         glm::value_ptr(light));
      glEnable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(1.5f, 3.0f);
      depthOf(statics);
      glDisable(GL_POLYGON_OFFSET_FILL);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      for (auto& g : statics) drop(g);
    } else {
      Bounds casters;
      for (const MeshDraw& d : world.casters) casters.add(d.mesh->bounds.transformed(d.world));
      light = detail::shadowMatrix(world.lightDirection, casters);
    }
    depthTarget(size, shadowFbo, shadowMap);
  }
  static void drop(Group& g) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  ~Bare() {
    for (auto& g : groups) drop(g);
    for (auto& g : casterGroups) drop(g);
    for (auto& [p, t] : textures) glDeleteTextures(1, &t);
    if (keptMap) glDeleteTextures(1, &keptMap);
    if (keptFbo) glDeleteFramebuffers(1, &keptFbo);
    glDeleteBuffers(1, &instances);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowMap);
    glDeleteTextures(1, &white);
    glDeleteProgram(program);
    glDeleteProgram(shadowProgram);
  }

  GLuint textureOf(const Picture& p) {
    if (!p) return white;
    auto [it, fresh] = textures.try_emplace(p.get(), 0);
    if (!fresh) return it->second;
    glGenTextures(1, &it->second);
    glBindTexture(GL_TEXTURE_2D, it->second);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p->width, p->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return it->second;
  }

  Group& make(const MeshDraw& d, std::vector<Group>& into) {
    Group& g = into.emplace_back();
    g.mesh = d.mesh.get();
    g.material = d.material.get();
    g.color = d.material->baseColor;
    g.specular = d.material->specular;
    g.shininess = d.material->shininess;
    g.unlit = d.material->unlit;
    g.fog = d.material->fog;
    g.texture = textureOf(d.material->picture);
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
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    int size = list.settings.shadowMapSize;
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(packedCasters.size() * sizeof(glm::mat4)), packedCasters.data(),
                 GL_STREAM_DRAW);
    if (keptFbo) {  // the static depth copied in, the moving casters over it
      glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
      glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, size, size);
    if (!keptFbo) glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(shadowProgram);
    glUniformMatrix4fv(glGetUniformLocation(shadowProgram, "lightViewProjection"), 1, GL_FALSE, glm::value_ptr(light));
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glDisable(GL_CULL_FACE);
    depthOf(casterGroups);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(packed.size() * sizeof(glm::mat4)), packed.data(), GL_STREAM_DRAW);
    glEnable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    // Looked up once, as a program that knows its shader would.
    auto at = [&](const char* n) {
      auto [it, fresh] = uniforms.try_emplace(n, -1);
      if (fresh) it->second = glGetUniformLocation(program, n);
      return it->second;
    };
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
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glActiveTexture(GL_TEXTURE0);
    bool blending = false;
    for (auto& g : groups) {
      if (g.color.a < 1.0f && !blending) {
        blending = true;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      }
      glUniform4f(at("baseColor"), g.color.r, g.color.g, g.color.b, g.color.a);
      glUniform1f(at("specular"), g.specular);
      glUniform1f(at("shininess"), std::max(1.0f, g.shininess));
      glUniform1i(at("unlit"), g.unlit);
      glUniform1i(at("fogged"), g.fog);
      glBindTexture(GL_TEXTURE_2D, g.texture);
      instancesOf(g);
      glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, GLsizei(g.worlds.size()));
      ++calls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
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

// The game's world at the journey's start, the character at the start facing block 1.
struct JourneyStart {
  testing::TestGame game;
  Engine& e = game.engine();
  JourneyStart() {
    e.service<UIScreen>().size = {window()->width(), window()->height()};
    e.provide(std::make_unique<WorldModels>(e, CENTOCUBI_ASSETS));
    game.loadScene("Mondo", buildWorldScene);
    game.frames(3);
  }
  void step() {
    game.clock().advance(1.0 / 60);
    e.frame();
  }
};

double peakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

// The same frame, a frame each in turn: everything drawn and every shadow
// redrawn, against what the view holds with the static shadow map kept.
void WorldUnculledAgainstCulled(benchmark::State& state) {
  if (!window()) return state.SkipWithError("no display");
  std::string error;
  auto renderer = GlRenderer::create(findDefaultFont(CENTOCUBI_ASSETS), &error);
  if (!renderer) return state.SkipWithError(error.c_str());
  JourneyStart w;
  auto& settings = w.e.service<RenderSettings>();
  using Clock = std::chrono::steady_clock;
  double unculled = 0, culled = 0;
  size_t drawnUnculled = 0, drawnCulled = 0;
  auto frame = [&](bool cull, double& seconds, size_t& drawn) {
    settings.culling = settings.keepStaticShadows = cull;
    auto t0 = Clock::now();
    w.step();
    FrameDrawList f = buildFrame(w.e);
    drawn = f.world.draws.size();
    renderer->draw(f);
    window()->finish();
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
  };
  bool unculledFirst = true;
  for (auto _ : state) {
    if (unculledFirst) {
      frame(false, unculled, drawnUnculled);
      frame(true, culled, drawnCulled);
    } else {
      frame(true, culled, drawnCulled);
      frame(false, unculled, drawnUnculled);
    }
    unculledFirst = !unculledFirst;
  }
  saveLastFrame("world-culled");
  double n = double(state.iterations());
  state.counters["unculled_frame_ms"] = unculled / n * 1e3;
  state.counters["culled_frame_ms"] = culled / n * 1e3;
  state.counters["ratio"] = culled / unculled;
  state.counters["meshes_unculled"] = double(drawnUnculled);
  state.counters["meshes_culled"] = double(drawnCulled);
  state.counters["kept_shadow_draws"] = renderer->keptShadowDraws();
  state.counters["peak_rss_mb"] = peakMegabytes();
}

// The world's culled frame (engine frame, frame list, renderer) against a bare
// program drawing the same visible meshes, a frame each in turn.
void WorldAgainstBareGl(benchmark::State& state) {
  if (!window()) return state.SkipWithError("no display");
  std::string error;
  auto renderer = GlRenderer::create(findDefaultFont(CENTOCUBI_ASSETS), &error);
  if (!renderer) return state.SkipWithError(error.c_str());
  JourneyStart w;
  w.step();
  Bare bare(buildWorldDrawList(w.e, kWidth, kHeight));
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0, bareSeconds = 0;
  auto engineFrame = [&] {
    auto t0 = Clock::now();
    w.step();
    renderer->draw(buildFrame(w.e));
    window()->finish();
    engineSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
  };
  auto bareFrame = [&] {
    auto t0 = Clock::now();
    glDisable(GL_BLEND);
    bare.frame();
    window()->finish();
    bareSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
  };
  bool engineFirst = true;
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
  state.counters["peak_rss_mb"] = peakMegabytes();
  bare.frame();
  window()->finish();
  saveLastFrame("world-bare");
  renderer->draw(buildFrame(w.e));
  window()->finish();
  saveLastFrame("world-engine");
}

BENCHMARK(WorldUnculledAgainstCulled)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(WorldAgainstBareGl)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(EngineAgainstBareGl)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(EngineFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BareGlFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace cc
