#version 460 core
// Blends the day and night skies in the direction through the pixel.

in vec3 direction;

uniform samplerCube day_sampler;  // left unset: unit 0
uniform samplerCube sampler;      // the night sky, unit 1
uniform float mix_factor;         // 0 day, 1 night

out vec4 colour;

// The mip level for the angle one pixel spans: a texel at a face's centre spans
// 2 / size radians. Computed once here instead of by each cube lookup, which is
// what a full-screen pass of cube lookups spends most of its time on in a
// software driver.
float levelFor(samplerCube map, float pixelAngle) {
    return log2(pixelAngle * float(textureSize(map, 0).x) * 0.5);
}

void main() {
    vec3 d = normalize(direction);
    float pixelAngle = max(length(dFdx(d)), length(dFdy(d)));
    // Only the sky that shows is sampled.
    vec3 day = vec3(0.0);
    vec3 night = vec3(0.0);
    if (mix_factor < 1.0) day = textureLod(day_sampler, d, levelFor(day_sampler, pixelAngle)).rgb;
    if (mix_factor > 0.0) night = textureLod(sampler, d, levelFor(sampler, pixelAngle)).rgb;
    colour = vec4(mix(day, night, mix_factor), 1.0);
}
