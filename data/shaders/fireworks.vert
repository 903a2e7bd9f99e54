#version 460 core
// Fireworks points: world position and colour per particle; the geometry stage
// turns each into a quad facing the screen.
layout(location = 0) in vec4 position;  // xyz world position, w life left
layout(location = 1) in vec4 colour;    // rgb colour, a brightness

uniform mat4 ModelViewMatrix;

out vec4 vColour;

void main() {
    gl_Position = ModelViewMatrix * vec4(position.xyz, 1.0);  // eye space
    vColour = colour;
}
