#version 460 core
// A soft round spark, blended additively, so overlapping sparks glow. Each
// spark adds little: a burst's shell builds its colour from many sparks, and
// where bursts overlap the sum stays below white (see the README, Fireworks).
in vec4 gColour;
in vec2 gCorner;

out vec4 fragColour;

const float kGlow = 0.18;  // the colour at the spark's centre, at full brightness
const float kCore = 0.08;  // a small hot centre, still tinted by the spark's colour

void main() {
    float r2 = dot(gCorner, gCorner);
    if (r2 > 1.0) discard;
    // Polynomial falloffs: the software rasteriser pays for every fragment.
    float f = 1.0 - r2;
    float f2 = f * f;
    float f4 = f2 * f2;
    vec3 glow = kGlow * f2 * gColour.rgb;
    vec3 core = kCore * f4 * f4 * mix(gColour.rgb, vec3(1.0), 0.25);
    fragColour = vec4((glow + core) * gColour.a, 1.0);
}
