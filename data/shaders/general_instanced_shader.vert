#version 460 core
// Places one vertex of one instance: the instance's matrix Mi (tree space) comes
// from the storage array, then the model, view and projection matrices, so the
// vertex lands at ProjectionMatrix · ViewMatrix · ModelMatrix · Mi · position.
// Hands the fragment stage what Phong shading needs, all in world space.

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoord;

// One column-major matrix per instance, 64 bytes each, tightly packed.
layout(std430, binding = 3) readonly buffer InstanceMatrices {
    mat4 instanceMatrices[];
};

uniform mat4 ModelMatrix;
uniform mat4 ViewMatrix;
uniform mat4 ProjectionMatrix;
uniform mat4 NormalMatrix;  // transpose(inverse(ModelMatrix))

out vec3 worldPosition;
out vec3 worldNormal;
out vec2 uv;
flat out vec3 eyePosition;

// det(A) · transpose(inverse(A)) from three cross products: the normal matrix up
// to its length, without a division. The sign of the determinant keeps normals
// outward under a mirroring matrix.
mat3 normalTransform(mat3 a) {
    mat3 cofactors = mat3(cross(a[1], a[2]), cross(a[2], a[0]), cross(a[0], a[1]));
    return dot(a[0], cofactors[0]) < 0.0 ? -cofactors : cofactors;
}

void main() {
    mat4 instance = instanceMatrices[gl_InstanceID];
    vec4 world = ModelMatrix * (instance * vec4(position, 1.0));
    worldPosition = world.xyz;
    // The normal matrix of ModelMatrix · Mi is NormalMatrix · normal matrix of Mi
    // (3×3 parts); segments are scaled unevenly, so Mi alone would tilt normals.
    worldNormal = mat3(NormalMatrix) * (normalTransform(mat3(instance)) * normal);
    uv = texCoord;
    // The view is rigid (a look-at), so the eye is −Rᵀ·t.
    eyePosition = -(transpose(mat3(ViewMatrix)) * ViewMatrix[3].xyz);
    gl_Position = ProjectionMatrix * (ViewMatrix * world);
}
