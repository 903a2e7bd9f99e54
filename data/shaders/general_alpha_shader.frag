#version 460 core
// The leaf stage: the Phong shading of general_shader.frag (keep the two in
// step), for textured leaves with an alpha channel.
//
// Texels that are nearly transparent are discarded, so they write no depth:
// leaves are drawn unsorted, and a transparent corner that wrote depth would
// hide the leaves behind it. The rest blends with the scene.
//
// With several samples a pixel (coverage_from_alpha 1) the cut-off is not a
// step: where the alpha crosses it, the leaf covers a share of the pixel's
// samples that runs from none to all over about one pixel, so its outline is
// as smooth as a polygon's edge, and as sharp. Inside it the leaf blends by its
// alpha as before.
//
// Leaves are single-sided quads drawn from both sides, so a back face is lit
// with its normal turned toward the viewer.
//
// Light types, the ambient terms and the inputs are those of general_shader.frag.

struct Material {
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    float shininess;
};

struct Light {
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    vec3 position;
    vec3 spot_direction;
    float spot_cos_cutoff;
    float spot_exponent;
    int light_type;
};

const int kMaxLights = 8;
// Below this coverage a texel is the background around the leaf.
const float kAlphaCutoff = 0.3;
// Light passes through leaves: one in the shade of others keeps this much more
// of the sun than bark or ground would.
const float kShadowThroughLeaves = 0.5;

uniform Material material;
uniform int use_texture;
uniform sampler2D sampler;
uniform int light_amount;
uniform Light light_group[kMaxLights];
// 1 when the frame is multisampled: the leaf's edge sets its sample coverage.
uniform int coverage_from_alpha;

// The sun's shadow, when shadows are on: the directional light reaches a point
// only where the shadow map (see shadow_depth.frag) sees nothing nearer the
// sun. shadow_strength 0, the default, leaves the map unread.
layout(binding = 5) uniform sampler2DShadow shadow_map;
uniform mat4 shadow_matrix;     // world → map coordinates and depth, each 0..1
uniform float shadow_strength;  // 0 no shadow .. 1 the whole of the sun's light
uniform float shadow_texel;     // the world width of one texel of the map

in vec3 worldPosition;
in vec3 worldNormal;
in vec2 uv;
flat in vec3 eyePosition;

out vec4 fragColour;

// Gentle falloff: about 0.85 at 15 units, 0.5 at 60.
float attenuation(float distance) {
    return 1.0 / (1.0 + 0.01 * distance + 0.0001 * distance * distance);
}

// The leaf's coverage of a pixel from its texture's alpha and how much that
// alpha changes across the pixel.
float coverage(float alpha, float alphaStep) {
    return clamp((alpha - kAlphaCutoff) / max(alphaStep, 1e-4) + 0.5, 0.0, 1.0);
}

// The share of the sun's light that reaches this point: 16 taps around it, each
// a 2×2 comparison filtered by the sampler, for soft edges. The point is first
// moved off its surface along the normal, by more where the light grazes it,
// so that no surface shadows itself; by no more than a few texels, so that
// the shadow still meets the trunk.
float sunVisibility(vec3 n, vec3 toLight) {
    float grazing = 1.0 - clamp(dot(n, toLight), 0.0, 1.0);
    vec3 lifted = worldPosition + n * shadow_texel * (1.0 + 2.0 * grazing);
    vec3 map = (shadow_matrix * vec4(lifted, 1.0)).xyz;
    vec2 texel = 1.0 / vec2(textureSize(shadow_map, 0));
    float lit = 0.0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            lit += textureLod(shadow_map, vec3(map.xy + (vec2(x, y) - 1.5) * texel, min(map.z, 1.0)), 0.0);
        }
    }
    return mix(1.0, lit / 16.0, shadow_strength * kShadowThroughLeaves);
}

void main() {
    vec4 base = use_texture != 0 ? texture(sampler, uv) : vec4(1.0);
    // Taken before any fragment of the quad is discarded.
    float alphaStep = fwidth(base.a);
    // A leaf is its texture's unit square; the leaf's triangle reaches beyond
    // it, where the edge texels would be stretched.
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) discard;
    if (coverage_from_alpha != 0) {
        // The lowest samples first: leaves over leaves cover the same ones, as
        // with a cut-off.
        int covered = int(round(coverage(base.a, alphaStep) * float(gl_NumSamples)));
        if (covered == 0) discard;
        gl_SampleMask[0] = covered >= 32 ? -1 : (1 << covered) - 1;
    } else {
        if (base.a < kAlphaCutoff) discard;
        gl_SampleMask[0] = -1;  // every sample: once written, a mask must be written on every path
    }
    vec3 albedo = base.rgb;

    vec3 n = normalize(worldNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(eyePosition - worldPosition);

    vec3 colour = material.ambient * albedo;
    int count = clamp(light_amount, 0, kMaxLights);
    for (int i = 0; i < count; ++i) {
        Light light = light_group[i];
        vec3 toLight;
        float strength = 1.0;
        if (light.light_type == 0) {
            toLight = normalize(light.position);
        } else {
            vec3 offset = light.position - worldPosition;
            float distance = length(offset);
            toLight = offset / max(distance, 1e-4);
            strength = attenuation(distance);
            if (light.light_type == 1) {
                float cosAngle = dot(-toLight, normalize(light.spot_direction));
                strength *= cosAngle < light.spot_cos_cutoff ? 0.0 : pow(max(cosAngle, 0.0), light.spot_exponent);
            }
        }

        vec3 ambient = light.ambient * material.diffuse * albedo;
        float lambert = max(dot(n, toLight), 0.0);
        if (light.light_type == 0 && shadow_strength > 0.0 && lambert > 0.0) {
            strength *= sunVisibility(n, toLight);
        }
        vec3 diffuse = light.diffuse * material.diffuse * albedo * lambert;
        vec3 specular = vec3(0.0);
        if (lambert > 0.0) {
            vec3 reflected = reflect(-toLight, n);
            float highlight = pow(max(dot(reflected, toEye), 0.0), max(material.shininess, 1.0));
            specular = light.specular * material.specular * highlight;
        }
        colour += ambient + strength * (diffuse + specular);
    }
    fragColour = vec4(colour, base.a);
}
