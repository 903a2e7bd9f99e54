#version 460 core
// A spark of ParticleSize in normalised device units (2 = the screen height),
// the same on screen at any distance, shrinking as the particle fades.
//
// Each spark is cut to the disc where it still changes the picture: the
// fragment stage adds at most (kGlow·max(rgb) + kCore)·a·f² at radius r (f =
// 1 − r², r = 1 at the edge of the spark's square), and an addition below half
// a step of an 8-bit channel rounds away in the blend. A spark whose centre is
// already below that is not drawn at all. The disc is drawn as the one
// triangle around it: a software rasteriser runs the fragment stage on every
// 4×4 block a triangle touches, and the two triangles of a square touch most
// blocks twice. The picture stays the same but for the last bit of rounding at
// a few pixels (other edges give other interpolation set-ups).
layout(points) in;
layout(triangle_strip, max_vertices = 3) out;

uniform mat4 ProjectionMatrix;
uniform vec2 screenDimensions;
uniform float ParticleSize;

in vec4 vColour[];
out vec4 gColour;
out vec2 gCorner;

const float kGlow = 0.18;  // as in fireworks.frag
const float kCore = 0.08;
const float kHalfStep = 0.5 / 255.0;

void main() {
    vec4 colour = vColour[0];
    float peak = (kGlow * max(colour.r, max(colour.g, colour.b)) + kCore) * colour.a;
    if (colour.a <= 0.03 || peak <= kHalfStep) return;  // too faint to see
    float reach = sqrt(1.0 - sqrt(kHalfStep / peak));  // radius where f² = kHalfStep / peak
    vec4 centre = ProjectionMatrix * gl_in[0].gl_Position;
    if (centre.w <= 0.0) return;  // behind the eye
    if (any(greaterThan(abs(centre.xy), vec2(1.05 * centre.w)))) return;  // off screen

    float aspect = screenDimensions.y / max(screenDimensions.x, 1.0);
    float half_size = 0.5 * ParticleSize * (0.35 + 0.65 * colour.a) * centre.w;
    vec2 scale = vec2(half_size * aspect, half_size);
    // Around the unit circle, corners at twice its radius.
    const vec2 corners[3] = vec2[3](vec2(0.0, 2.0), vec2(-1.7320508, -1.0), vec2(1.7320508, -1.0));
    for (int k = 0; k < 3; ++k) {
        gCorner = corners[k] * reach;
        gl_Position = centre + vec4(gCorner * scale, 0.0, 0.0);
        gColour = colour;
        EmitVertex();
    }
    EndPrimitive();
}
