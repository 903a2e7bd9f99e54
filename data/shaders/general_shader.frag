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
