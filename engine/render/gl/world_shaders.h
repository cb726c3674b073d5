#pragma once
// Internal to the GL renderer (and its benchmark): the shaders of the 3D pass.
// Meshes are drawn instanced: each instance brings its world matrix as four
// vertex attributes (locations 3 to 6). Lambert light with a soft highlight,
// the ambient term, a 3x3 filtered shadow map and linear fog.

namespace cc::detail {

inline constexpr const char* kWorldVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in mat4 world;
uniform mat4 viewProjection;
uniform mat4 lightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLight;
void main() {
  vec4 w = world * vec4(position, 1.0);
  vWorld = w.xyz;
  vNormal = transpose(inverse(mat3(world))) * normal;
  vUv = uv;
  vLight = lightViewProjection * w;
  gl_Position = viewProjection * w;
})";

inline constexpr const char* kWorldFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLight;
uniform vec4 baseColor;
uniform sampler2D picture;
uniform bool unlit;
uniform float specular;
uniform float shininess;
uniform vec3 cameraPosition;
uniform bool hasLight;
uniform vec3 lightDirection;
uniform vec3 lightColor;
uniform vec3 ambient;
uniform bool fog;
uniform bool fogged;
uniform vec3 fogColor;
uniform float fogStart;
uniform float fogEnd;
uniform bool shadows;
uniform sampler2DShadow shadowMap;
uniform float shadowTexel;
out vec4 outColor;

float lightReaching(vec3 n) {
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
  float slope = 1.0 - max(dot(n, -lightDirection), 0.0);
  float bias = 0.0006 + 0.0025 * slope;
  float sum = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      sum += texture(shadowMap, vec3(p.xy + vec2(x, y) * shadowTexel, p.z - bias));
  return sum / 9.0;
}

void main() {
  vec4 base = baseColor * texture(picture, vUv);
  vec3 color = base.rgb;
  if (!unlit) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = ambient;
    if (hasLight) {
      vec3 l = -lightDirection;
      float diffuse = max(dot(n, l), 0.0);
      float reach = shadows && diffuse > 0.0 ? lightReaching(n) : 1.0;
      vec3 h = normalize(l + normalize(cameraPosition - vWorld));
      float highlight = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), shininess) * specular : 0.0;
      light += lightColor * diffuse * reach;
      color = base.rgb * light + lightColor * highlight * reach;
    } else {
      color = base.rgb * light;
    }
  }
  if (fog && fogged) {
    float f = clamp((length(vWorld - cameraPosition) - fogStart) / max(fogEnd - fogStart, 0.001), 0.0, 1.0);
    color = mix(color, fogColor, f);
  }
  outColor = vec4(color, base.a);
})";

inline constexpr const char* kShadowVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 3) in mat4 world;
uniform mat4 lightViewProjection;
void main() { gl_Position = lightViewProjection * world * vec4(position, 1.0); })";

inline constexpr const char* kShadowFragmentShader = R"(#version 330 core
void main() {})";

}  // namespace cc::detail
