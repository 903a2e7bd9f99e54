#version 460 core
// Depth alone, for the shadow map. A leaf casts where its texture does: the
// same square and the same alpha cut-off as general_alpha_shader.frag.

const float kAlphaCutoff = 0.3;

uniform int use_texture;
uniform sampler2D sampler;

in vec2 uv;

void main() {
    if (use_texture == 0) return;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) discard;
    if (texture(sampler, uv).a < kAlphaCutoff) discard;
}
