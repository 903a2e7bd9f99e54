#version 460 core
// A square of ParticleSize in normalised device units (2 = the screen height),
// the same on screen at any distance, shrinking as the particle fades.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 ProjectionMatrix;
uniform vec2 screenDimensions;
uniform float ParticleSize;

in vec4 vColour[];
out vec4 gColour;
out vec2 gCorner;

void main() {
    vec4 colour = vColour[0];
    if (colour.a <= 0.03) return;  // too faint to see: spare the rasteriser
    vec4 centre = ProjectionMatrix * gl_in[0].gl_Position;
    if (centre.w <= 0.0) return;  // behind the eye
    if (any(greaterThan(abs(centre.xy), vec2(1.05 * centre.w)))) return;  // off screen

    float aspect = screenDimensions.y / max(screenDimensions.x, 1.0);
    float half_size = 0.5 * ParticleSize * (0.35 + 0.65 * colour.a) * centre.w;
    vec2 extent = vec2(half_size * aspect, half_size);
    const vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
    for (int k = 0; k < 4; ++k) {
        gl_Position = centre + vec4(corners[k] * extent, 0.0, 0.0);
        gColour = colour;
        gCorner = corners[k];
        EmitVertex();
    }
    EndPrimitive();
}
