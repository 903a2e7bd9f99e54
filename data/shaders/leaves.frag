#version 460 core
// One falling petal or leaf: the blossom texture cross-fades to the green leaf
// ("uTexMix" 1 petal, 0 leaf), tinted, then lit with the Phong model of
// general_shader.frag (light types, ambient terms; keep them in step). Petals
// and leaves are thin: light from behind shows through them, so the diffuse
// term takes both sides of the quad, the back a little dimmer.
//
// Texels that are nearly transparent are discarded: the quads are drawn
// unsorted with depth writes on, and a transparent corner that wrote depth
// would hide the petals behind it.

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
const float kAlphaCutoff = 0.15;
const float kTranslucency = 0.6;  // share of the light from behind that passes

uniform Material material;
uniform int light_amount;
uniform Light light_group[kMaxLights];
uniform vec3 cameraPosition;
uniform vec4 uTintColor;
uniform float uTexMix;
uniform sampler2D leafTexture;
uniform sampler2D petalTexture;

in vec3 worldPosition;
in vec3 worldNormal;
in vec2 uv;
in float opacity;

out vec4 fragColour;

// Gentle falloff: about 0.85 at 15 units, 0.5 at 60.
float attenuation(float distance) {
    return 1.0 / (1.0 + 0.01 * distance + 0.0001 * distance * distance);
}

void main() {
    vec4 base = mix(texture(leafTexture, uv), texture(petalTexture, uv), uTexMix) * uTintColor;
    if (base.a < kAlphaCutoff) discard;
    vec3 albedo = base.rgb;

    vec3 toEye = normalize(cameraPosition - worldPosition);
    vec3 n = normalize(worldNormal);
    if (dot(n, toEye) < 0.0) n = -n;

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
        float facing = dot(n, toLight);
        float lambert = facing > 0.0 ? facing : -facing * kTranslucency;
        vec3 diffuse = light.diffuse * material.diffuse * albedo * lambert;
        vec3 specular = vec3(0.0);
        if (facing > 0.0) {
            vec3 reflected = reflect(-toLight, n);
            float highlight = pow(max(dot(reflected, toEye), 0.0), max(material.shininess, 1.0));
            specular = light.specular * material.specular * highlight;
        }
        colour += ambient + strength * (diffuse + specular);
    }
    fragColour = vec4(colour, base.a * opacity);
}
