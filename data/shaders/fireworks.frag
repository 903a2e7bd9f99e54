#version 460 core
// A soft round spark with a white-hot core; blended additively, so overlapping
// sparks glow.
in vec4 gColour;
in vec2 gCorner;

out vec4 fragColour;

void main() {
    float r2 = dot(gCorner, gCorner);
    if (r2 > 1.0) discard;
    // Polynomial falloffs: the software rasteriser pays for every fragment.
    float f = 1.0 - r2;
    float f2 = f * f;
    float f4 = f2 * f2;
    float glow = 0.6 * f2;
    float core = 0.35 * f4 * f4;
    vec3 light = gColour.rgb * glow + vec3(core);
    fragColour = vec4(light * gColour.a, 1.0);
}
