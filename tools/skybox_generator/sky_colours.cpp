/*
 * Computes the sky's colour for one direction at a time, keeping nothing between calls. Each sky
 * starts from a gradient on the direction's height and lays further light over it in order, so a
 * later mix covers what came before. Irregularity comes from hashing integer lattice points,
 * blended into smooth noise for clouds and the night band, or drawn cell by cell for stars.
 * Neighbouring texels thus agree on the same cloud or star without sharing data.
 */
#include "sky_colours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/lattice_hash.h"

namespace orv::skygen {

namespace {

double dot(Direction a, Direction b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Direction normalized(Direction d) {
    const double l = std::sqrt(dot(d, d));
    return {d.x / l, d.y / l, d.z / l};
}
Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// Nothing is clamped here, so stacked lights may pass 1; toByte cuts them to 255.
Colour add(Colour a, Colour b, double k) { return {a.r + b.r * k, a.g + b.g * k, a.b + b.b * k}; }
double smoothstep(double lo, double hi, double x) {
    const double t = std::clamp((x - lo) / (hi - lo), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

using orv::assets::hash3;
double unit(std::uint32_t h) { return static_cast<double>(h) / 4294967296.0; }

// Value noise on the integer lattice with a smooth fade; in [0, 1].
double valueNoise(double x, double y, double z, std::uint32_t seed) {
    // A plain cast rounds toward zero; floor puts -0.3 in cell -1 with fraction 0.7, so the noise
    // stays continuous across zero.
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy),
               iz = static_cast<std::int32_t>(fz);
    auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    const double u = fade(x - fx), v = fade(y - fy), w = fade(z - fz);
    auto at = [&](int cx, int cy, int cz) { return unit(hash3(ix + cx, iy + cy, iz + cz, seed)); };
    auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    return lerp(lerp(lerp(at(0, 0, 0), at(1, 0, 0), u), lerp(at(0, 1, 0), at(1, 1, 0), u), v),
                lerp(lerp(at(0, 0, 1), at(1, 0, 1), u), lerp(at(0, 1, 1), at(1, 1, 1), u), v), w);
}

double fbm(double x, double y, double z, std::uint32_t seed, int octaves) {
    double sum = 0.0, amplitude = 0.5, total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave has its own seed; steps of 101 keep callers' adjacent seeds from sharing
        // one.
        sum += amplitude * valueNoise(x, y, z, seed + static_cast<std::uint32_t>(i) * 101u);
        total += amplitude;
        x *= 2.03;
        y *= 2.03;
        z *= 2.03;
        amplitude *= 0.5;
    }
    // Six octaves' weights add up to only 0.984; dividing by the sum restores the [0, 1] range.
    return sum / total;
}

}  // namespace

Colour daySky(Direction d) {
    const Colour zenith{0.17, 0.39, 0.80};
    const Colour horizon{0.72, 0.83, 0.94};
    const Colour haze{0.50, 0.57, 0.64};
    const double h = d.y;
    // Both branches give the horizon colour at h = 0, so no line shows there; full haze is reached
    // at h = -1/3.
    Colour c = h >= 0.0 ? mix(zenith, horizon, std::pow(1.0 - h, 3.0)) : mix(horizon, haze, std::min(1.0, -h * 3.0));

    // Clouds on a flat layer overhead: the projection squeezes them toward the
    // horizon, where they thin out into the haze.
    if (h > 0.0) {
        // The 0.12 keeps the scale finite: 1.25 at the zenith, under 11.7 at the horizon.
        const double k = 1.4 / (h + 0.12);
        const double px = d.x * k, pz = d.z * k;
        const double n = fbm(px, pz, 3.7, 0x5eed01u, 6);
        // The second factor is 0 up to h = 0.03, so skipping clouds below the horizon leaves no
        // edge.
        const double density = smoothstep(0.48, 0.72, n) * smoothstep(0.03, 0.30, h);
        const double shade = fbm(px * 1.7 + 11.0, pz * 1.7, 8.1, 0x5eed02u, 4);
        const Colour cloud = mix(Colour{0.98, 0.98, 1.0}, Colour{0.78, 0.81, 0.88}, smoothstep(0.35, 0.75, shade));
        c = mix(c, cloud, density * 0.85);
    }

    // The sun: a wide warm glow, a tighter halo and the disc.
    const Direction sun = normalized({10.0, 50.0, 0.0});
    // Without the floor at 0, the even power 150 would raise a second halo opposite the sun.
    const double s = std::max(0.0, dot(d, sun));
    c = add(c, Colour{1.0, 0.88, 0.66}, 0.20 * std::pow(s, 5.0));
    c = add(c, Colour{1.0, 0.95, 0.82}, 0.55 * std::pow(s, 150.0));
    // These are cosines: solid within about 1.5 degrees of the sun's centre, gone beyond about
    // 2.2.
    c = mix(c, Colour{1.0, 0.99, 0.93}, smoothstep(0.99925, 0.99965, s));
    return c;
}

Colour nightSky(Direction d, double texelAngle) {
    const Colour zenith{0.004, 0.007, 0.024};
    const Colour horizon{0.022, 0.035, 0.080};
    const double h = d.y;
    Colour c = h >= 0.0 ? mix(zenith, horizon, std::pow(1.0 - h, 4.0))
                        : mix(horizon, Colour{0.010, 0.014, 0.030}, std::min(1.0, -h * 4.0));

    // A faint band of distant stars along a tilted great circle, mottled.
    const Direction bandNormal = normalized({1.0, 0.45, 0.55});
    const double across = dot(d, bandNormal);
    const double band = std::exp(-across * across / (2.0 * 0.12 * 0.12)) *
                        (0.35 + 0.65 * fbm(d.x * 5.0, d.y * 5.0, d.z * 5.0, 0xba4du, 5));
    c = add(c, Colour{0.095, 0.100, 0.135}, band);

    // Stars: at most one per cell of a lattice around the unit sphere, kept only
    // when its jittered point lies in a shell one cell thick, so they spread
    // evenly over all directions.
    constexpr double kCells = 60.0;
    const double sigmaBase = texelAngle * 0.45;
    const auto cx = static_cast<std::int32_t>(std::floor(d.x * kCells));
    const auto cy = static_cast<std::int32_t>(std::floor(d.y * kCells));
    const auto cz = static_cast<std::int32_t>(std::floor(d.z * kCells));
    double starlight = 0.0;
    double warmth = 0.0;
    // A star's glow crosses cell borders, so neighbours count too. One cell each way is enough
    // while sigma is small against a cell: at 2/512 radians per texel it stays below 0.004, a cell
    // being 0.017. A larger texelAngle or kCells needs a wider search.
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            for (int k = -1; k <= 1; ++k) {
                const std::int32_t x = cx + i, y = cy + j, z = cz + k;
                if (unit(hash3(x, y, z, 0x57a25u)) > 0.11) continue;
                const Direction p{(x + 0.15 + 0.7 * unit(hash3(x, y, z, 0x1u))) / kCells,
                                  (y + 0.15 + 0.7 * unit(hash3(x, y, z, 0x2u))) / kCells,
                                  (z + 0.15 + 0.7 * unit(hash3(x, y, z, 0x3u))) / kCells};
                const double r = std::sqrt(dot(p, p));
                if (std::abs(r - 1.0) > 0.5 / kCells) continue;
                const Direction star{p.x / r, p.y / r, p.z / r};
                // The 7th power keeps most stars near 0.15 and lets a few approach 2.35.
                const double brightness = 0.15 + 2.2 * std::pow(unit(hash3(x, y, z, 0x4u)), 7.0);
                const double sigma = sigmaBase * (1.0 + 0.5 * brightness);
                const Direction off{d.x - star.x, d.y - star.y, d.z - star.z};
                const double light = brightness * std::exp(-dot(off, off) / (2.0 * sigma * sigma));
                starlight += light;
                warmth += light * unit(hash3(x, y, z, 0x5u));
            }
    if (starlight > 0.0) {
        // Mean hue weighted by light: 0.3 at hue 0.2 and 0.1 at hue 0.8 give 0.35. The test above
        // avoids 0/0.
        const double tint = warmth / starlight;
        const Colour starColour = mix(Colour{0.80, 0.87, 1.0}, Colour{1.0, 0.92, 0.80}, tint);
        // Stars fade out toward the horizon and are gone below h = -0.02.
        c = add(c, starColour, starlight * smoothstep(-0.02, 0.05, h));
    }
    return c;
}

}  // namespace orv::skygen
