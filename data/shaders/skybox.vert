#version 460 core
// The sky quad: each corner sits on the far plane at its screen position, and
// carries the world-space direction through that pixel.

layout(location = 0) in vec2 corner;  // normalised device coordinates

uniform mat4 IPV;  // inverse(projection * view)

out vec3 direction;

void main() {
    // The points under this corner on the near and far planes, back in world
    // space; the view's translation cancels in their difference.
    vec4 nearPoint = IPV * vec4(corner, -1.0, 1.0);
    vec4 farPoint = IPV * vec4(corner, 1.0, 1.0);
    direction = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(corner, 1.0, 1.0);
}
