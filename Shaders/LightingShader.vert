#version 330 core
// Sprites: the world matrix places the mesh; the projection is centred on the camera, so it alone
// carries the camera's position (the view matrix would move the picture a second time).
//
// Built twice when a descriptor asks for "instanced": with INSTANCED defined, what one sprite's
// draw sets as uniforms (world matrix, colour and alpha, texture offset) comes per instance, so a
// run of sprites is one draw. Both builds compute the same values the same way, so the pictures
// are equal pixel for pixel.

layout(location = 0) in vec2 position;
layout(location = 1) in vec2 textureCoord;
layout(location = 2) in vec4 color;

uniform mat4 projection;

#ifdef INSTANCED
layout(location = 3) in mat4 instanceWorld;  // locations 3 to 6, one column each
layout(location = 7) in vec4 instancePassColor;
layout(location = 8) in vec2 instanceTextureOffset;

flat out vec4 fragPassColor;

#define world instanceWorld
#define textureOffset instanceTextureOffset
#else
uniform mat4 world;
uniform vec2 textureOffset;
#endif

out vec2 fragTextureCoord;
out vec2 fragWorldPosition;
out vec4 fragVertexColor;

void main() {
    vec4 worldPosition = world * vec4(position, 0.0, 1.0);
    fragWorldPosition = worldPosition.xy;
    fragTextureCoord = textureCoord + textureOffset;
    fragVertexColor = color;
#ifdef INSTANCED
    fragPassColor = instancePassColor;
#endif
    gl_Position = projection * worldPosition;
}
