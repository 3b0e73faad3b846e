#version 330 core
// Lit, tinted sprites. passColor.rgb multiplies the texture (white leaves it as it is) and
// passColor.a fades it (0 is fully opaque). Each light adds its colour with a smooth falloff to
// zero at its radius, over a dim ambient so unlit sprites stay visible.
//
// With INSTANCED (see LightingShader.vert), passColor comes with the instance, and so does the
// list of the lights that can reach the sprite: a light beyond a fragment's reach adds exactly
// nothing (the falloff is exactly 1 past the radius), so leaving it out, in the same order for
// the rest, gives the same sum. The list is a count in x (kAllLights: every light, when more reach
// the sprite than the list holds) and up to 12 light indices, one byte each, in y, z and w.

const int kMaxLights = 64;
const vec3 kAmbient = vec3(0.3);

uniform sampler2D spriteTexture;
uniform vec3 emitterPos[kMaxLights];
uniform vec3 emitterCols[kMaxLights];
uniform float emitterRadii[kMaxLights];
uniform int numLights;

#ifdef INSTANCED
const uint kAllLights = 255u;
flat in vec4 fragPassColor;
flat in uvec4 fragLights;
#define passColor fragPassColor
#else
uniform vec4 passColor;
#endif

in vec2 fragTextureCoord;
in vec2 fragWorldPosition;
in vec4 fragVertexColor;

out vec4 outColor;

vec3 LightFrom(int i) {
    float radius = emitterRadii[i];
    if (radius <= 0.0) {
        return vec3(0.0);
    }
    float distanceToLight = distance(fragWorldPosition, emitterPos[i].xy);
    return emitterCols[i] * (1.0 - smoothstep(0.0, radius, distanceToLight));
}

void main() {
    vec4 texel = texture(spriteTexture, fragTextureCoord) * fragVertexColor;
    vec3 light = kAmbient;
    // The program sends every light it has; only as many as these arrays hold arrive.
    int lights = min(numLights, kMaxLights);
#ifdef INSTANCED
    if (fragLights.x != kAllLights) {
        for (uint n = 0u; n < fragLights.x; ++n) {
            uint word = n < 4u ? fragLights.y : (n < 8u ? fragLights.z : fragLights.w);
            int i = int((word >> (8u * (n & 3u))) & 255u);
            if (i < lights) {
                light += LightFrom(i);
            }
        }
        lights = 0;
    }
#endif
    for (int i = 0; i < lights; ++i) {
        light += LightFrom(i);
    }
    outColor = vec4(texel.rgb * passColor.rgb * light, texel.a * (1.0 - passColor.a));
}
