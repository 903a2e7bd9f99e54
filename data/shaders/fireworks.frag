#version 460 core
// A soft round spark with a white-hot core; blended additively, so overlapping
// sparks glow.
in vec4 gColour;
in vec2 gCorner;

out vec4 fragColour;

void main() {
    float r2 = dot(gCorner, gCorner);
    if (r2 > 1.0) discard;
    float glow = 0.6 * exp(-4.0 * r2);
    float core = 0.3 * exp(-18.0 * r2);
    vec3 light = gColour.rgb * glow + vec3(core);
    fragColour = vec4(light * gColour.a, 1.0);
}
