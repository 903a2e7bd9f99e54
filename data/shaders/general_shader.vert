#version 460 core
// Places a mesh vertex in the world and hands the fragment stage what Phong
// shading needs, all in world space.

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoord;

uniform mat4 ModelMatrix;
uniform mat4 ViewMatrix;
uniform mat4 ProjectionMatrix;
uniform mat4 NormalMatrix;  // transpose(inverse(ModelMatrix)): keeps normals right under mirroring

out vec3 worldPosition;
out vec3 worldNormal;
out vec2 uv;
flat out vec3 eyePosition;

void main() {
    vec4 world = ModelMatrix * vec4(position, 1.0);
    worldPosition = world.xyz;
    worldNormal = (NormalMatrix * vec4(normal, 0.0)).xyz;
    uv = texCoord;
    // The eye sits at the origin of view space.
    eyePosition = inverse(ViewMatrix)[3].xyz;
    gl_Position = ProjectionMatrix * ViewMatrix * world;
}
