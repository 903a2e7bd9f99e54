#version 460 core
// Blends the day and night skies in the direction through the pixel.

in vec3 direction;

uniform samplerCube day_sampler;  // left unset: unit 0
uniform samplerCube sampler;      // the night sky, unit 1
uniform float mix_factor;         // 0 day, 1 night

out vec4 colour;

void main() {
    vec3 d = normalize(direction);
    vec3 day = texture(day_sampler, d).rgb;
    vec3 night = texture(sampler, d).rgb;
    colour = vec4(mix(day, night, mix_factor), 1.0);
}
