#version 460 core
// One falling petal or leaf: a small quad placed at the instance position,
// scaled by its size and spun by its rotation. The quad faces the camera and
// flutters: it narrows and widens as if tumbling, and its normal tips with it,
// so the light on it flickers as it falls. A size of 0 gives a quad of no area.

layout(location = 0) in vec2 corner;             // quad corner in [-0.5, 0.5]²
layout(location = 1) in vec3 instancePosition;   // world space
layout(location = 2) in float instanceSize;
layout(location = 3) in float instanceRotation;  // radians
layout(location = 4) in float instanceOpacity;   // scales the output alpha

uniform mat4 viewMatrix;
uniform mat4 projectionMatrix;
uniform vec3 cameraPosition;

out vec3 worldPosition;
out vec3 worldNormal;
out vec2 uv;
out float opacity;

void main() {
    // Camera right and up in world space: the rows of the view's rotation.
    vec3 right = vec3(viewMatrix[0][0], viewMatrix[1][0], viewMatrix[2][0]);
    vec3 up = vec3(viewMatrix[0][1], viewMatrix[1][1], viewMatrix[2][1]);
    vec3 toCamera = normalize(cameraPosition - instancePosition);

    // Tumble: the quad seen edge-on every half turn, never quite vanishing.
    float phase = 1.7 * instanceRotation + 0.37 * float(gl_InstanceID);
    float tumble = cos(phase);
    float c = cos(instanceRotation);
    float s = sin(instanceRotation);
    vec2 spun = mat2(c, s, -s, c) * vec2(corner.x * (0.35 + 0.65 * abs(tumble)), corner.y);

    vec3 world = instancePosition + instanceSize * (spun.x * right + spun.y * up);
    worldPosition = world;
    // Tipped sideways as the quad turns away from the camera.
    vec3 sideways = c * right + s * up;
    worldNormal = abs(tumble) * toCamera + sin(phase) * sideways;
    uv = corner + 0.5;
    opacity = instanceOpacity;
    gl_Position = projectionMatrix * (viewMatrix * vec4(world, 1.0));
}
