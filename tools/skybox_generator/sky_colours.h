#pragma once
// The two skies as colours of a world direction (unit length, y up), RGB in
// [0, 1]. Functions of the direction only, so cube faces meet without seams.

namespace orv::skygen {

struct Colour {
    double r, g, b;
};

struct Direction {
    double x, y, z;
};

// Blue gradient from a pale horizon to a deep zenith, the sun's glow and disc
// where the scene's sun light stands (toward (10, 50, 0)), light clouds.
Colour daySky(Direction d);

// Blue-black with stars and a faint band across the sky. texelAngle is the
// angle one texel spans, which sets the size of a star.
Colour nightSky(Direction d, double texelAngle);

}  // namespace orv::skygen
