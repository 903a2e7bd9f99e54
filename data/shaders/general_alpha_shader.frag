#version 460 core
// The leaf stage: the Phong shading of general_shader.frag (keep the two in
// step), for textured leaves with an alpha channel.
//
// Texels that are nearly transparent are discarded, so they write no depth:
// leaves are drawn unsorted, and a transparent corner that wrote depth would
// hide the leaves behind it. The rest blends with the scene.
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

uniform Material material;
uniform int use_texture;
uniform sampler2D sampler;
uniform int light_amount;
uniform Light light_group[kMaxLights];

in vec3 worldPosition;
in vec3 worldNormal;
in vec2 uv;
flat in vec3 eyePosition;

out vec4 fragColour;

// Gentle falloff: about 0.85 at 15 units, 0.5 at 60.
float attenuation(float distance) {
    return 1.0 / (1.0 + 0.01 * distance + 0.0001 * distance * distance);
}

void main() {
    // A leaf is its texture's unit square; the leaf's triangle reaches beyond
    // it, where the edge texels would be stretched.
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) discard;
    vec4 base = use_texture != 0 ? texture(sampler, uv) : vec4(1.0);
    if (base.a < kAlphaCutoff) discard;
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
