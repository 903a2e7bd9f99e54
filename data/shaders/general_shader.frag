#version 460 core
// Phong shading with a material, an optional texture and a list of lights.
//
// light_type:
//   0  directional, like the sun: parallel light arriving from its position
//      toward the world origin; no falloff.
//   1  spot: a point light limited to the cone around spot_direction whose
//      cosine is at least spot_cos_cutoff, sharpened by spot_exponent.
//   2  point: light from its position in every direction, fading gently with
//      distance.
// Every light adds its ambient colour; material.ambient is the object's own
// base level (the timeline darkens it at dusk). Up to kMaxLights lights count.
//
// Any vertex stage paired with this one outputs worldPosition, worldNormal
// (world space, need not be unit), uv and the flat eyePosition (camera position
// in world space).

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

uniform Material material;
uniform int use_texture;
uniform sampler2D sampler;
uniform int light_amount;
uniform Light light_group[kMaxLights];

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
    return mix(1.0, lit / 16.0, shadow_strength);
}

void main() {
    vec4 base = use_texture != 0 ? texture(sampler, uv) : vec4(1.0);
    vec3 albedo = base.rgb;

    vec3 n = normalize(worldNormal);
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
