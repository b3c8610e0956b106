#pragma once
// GLSL 3.30 sources of the window renderer's programs.

namespace engine::gl {

// The world: lit and unlit surfaces in one program (uKind), one instanced
// draw per batch. Instances carry their model matrix (members' body motion
// included, see MemberMotion.h), colour and (x: "_Progress", y: "_Gloss"). Light and fog are worked out per vertex
// (exact for flat faces under a directional light, and what keeps the
// software renderer fast); only glossy surfaces add a highlight per pixel.
inline constexpr const char* kWorldVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;

uniform mat4 uViewProj;
uniform int uKind;          // 0 lit, 1 unlit
uniform vec4 uTexST;        // texture scale (xy) and offset (zw)
uniform vec3 uLightDir;     // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform int uFogMode;       // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogParams;    // start, end, density
uniform vec3 uDepthFog;     // start, end, strength (0: off)

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vLight;            // what multiplies the surface colour
out vec2 vFog;              // distance fog, depth fog (0..1)
out float vGloss;

float Ramp(float d, float start, float end) {
  float range = end - start;
  return range > 0.0 ? clamp((d - start) / range, 0.0, 1.0) : (d >= end ? 1.0 : 0.0);
}

void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = normalize(mat3(model) * aNormal);
  vUv = aUv * uTexST.xy + uTexST.zw;
  vColor = iColor;
  vGloss = iParams.y;
  if (uKind == 1) {
    vLight = vec3(1.0);
  } else {
    vec3 l = -normalize(uLightDir);
    float nl = dot(vNormal, l);
    // A little light wraps round so the sides facing away are not flat.
    vLight = uAmbient + uLightColor * (max(nl, 0.0) * 0.65 + max(nl * 0.5 + 0.5, 0.0) * 0.15);
  }
  float d = distance(world.xyz, uCameraPos);
  float f = 0.0;
  if (uFogMode == 1) f = Ramp(d, uFogParams.x, uFogParams.y);
  else if (uFogMode == 2) f = 1.0 - exp(-uFogParams.z * d);
  else if (uFogMode == 3) f = 1.0 - exp(-(uFogParams.z * d) * (uFogParams.z * d));
  vFog = vec2(clamp(f, 0.0, 1.0), uDepthFog.z > 0.0 ? Ramp(d, uDepthFog.x, uDepthFog.y) * uDepthFog.z : 0.0);
  gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kWorldFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vLight;
in vec2 vFog;
in float vGloss;

uniform sampler2D uTex;
uniform int uHasTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uDepthFogColor;

out vec4 fragColor;

void main() {
  vec4 c = vColor;
  if (uHasTex == 1) c *= texture(uTex, vUv);
  c.rgb *= vLight;
  if (vGloss > 0.0) {
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec3 h = normalize(normalize(uCameraPos - vWorld) - normalize(uLightDir));
    c.rgb += uLightColor * pow(max(dot(n, h), 0.0), mix(8.0, 96.0, clamp(vGloss, 0.0, 1.0))) * vGloss * 0.6;
  }
  c.rgb = mix(c.rgb, uFogColor, vFog.x);
  c.rgb = mix(c.rgb, uDepthFogColor, vFog.y);
  fragColor = c;
}
)";

// The sky: a full-screen triangle behind everything, the tint overhead
// fading to a lighter horizon.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  // The view ray through this corner; rays are linear across the screen,
  // so the fragment only normalises.
  vec4 nearP = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 farP = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = farP.xyz / farP.w - nearP.xyz / nearP.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uTint;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
  float up = normalize(vDir).y;
  float t = smoothstep(-0.05, 0.55, up);
  fragColor = vec4(mix(uHorizon, uTint, t), 1.0);
}
)";

// Screen-space quads and text of the UI, in pixels of the game screen.
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uGrey;          // the grey material: luminance only
uniform int uAlphaOnly;     // text: the texture is a coverage mask
uniform int uHasTex;        // 0: a plain colour (no texture fetch at all)
out vec4 fragColor;
void main() {
  vec4 t = uHasTex == 1 ? texture(uTex, vUv) : vec4(1.0);
  vec4 c = uAlphaOnly == 1 ? vec4(vColor.rgb, vColor.a * t.a) : vColor * t;
  if (uGrey == 1) {
    float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    c.rgb = vec3(l);
  }
  fragColor = c;
}
)";

}  // namespace engine::gl
