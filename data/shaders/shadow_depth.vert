#version 460 core
// One vertex of one instance as the sun sees it, for the shadow map: the
// instance's matrix from the storage array (as general_instanced_shader.vert),
// the model matrix, then the sun's orthographic view and projection.

layout(location = 0) in vec3 position;
layout(location = 2) in vec2 texCoord;

layout(std430, binding = 3) readonly buffer InstanceMatrices {
    mat4 instanceMatrices[];
};

uniform mat4 ModelMatrix;
uniform mat4 LightMatrix;

out vec2 uv;

void main() {
    uv = texCoord;
    gl_Position = LightMatrix * (ModelMatrix * (instanceMatrices[gl_InstanceID] * vec4(position, 1.0)));
}
