/*
 * Reads a tree file's settings into a TreeGeometry. The path overload loads the text and passes it
 * to the source overload, which scans the lines into a settings map and converts them key by key,
 * reporting on out. A parametric file then gets a second step for its bending settings, where the
 * tropism text must parse as a direction.
 */
#include "trees/tree_geometry.h"

#include <cmath>
#include <optional>

#include "config/settings_text.h"
#include "trees/tree_config_text.h"

namespace orv {

TreeGeometry readTreeGeometry(const std::string& path, std::ostream& out) {
    // Read once: the reader looks at the whole file before it sorts its lines.
    const std::optional<std::string> text = readWholeTextFile(path);
    // The pointer refers to the local text, which outlives the call; the returned geometry holds
    // only numbers and flags. An unreadable file is passed on as null.
    return readTreeGeometry(TreeFileSource{path, text ? &*text : nullptr}, out);
}

namespace {

// "0,-1,0": three numbers, not all zero, as a unit direction.
std::optional<Vec3> readDirection(std::string_view text) {
    float parts[3] = {};
    std::size_t count = 0;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        // Tested before parsing, so a fourth part or a trailing comma ("0,-1,0,") is refused and
        // parts is never written past its end.
        if (count == 3) return std::nullopt;
        const FloatResult read = parseLeadingFloat(part);
        if (read.error) return std::nullopt;
        parts[count++] = read.value;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (count != 3) return std::nullopt;
    const Vec3 direction{parts[0], parts[1], parts[2]};
    const float length = std::sqrt(dot(direction, direction));
    // Written as a negation so that a NaN length fails too; the second test refuses a length that
    // overflowed to infinity. "0,-2,0" has length 2 and becomes (0, -1, 0).
    if (!(length > 0.0f) || !std::isfinite(length)) return std::nullopt;
    return (1.0f / length) * direction;
}

void readTropism(const TreeSettings& settings, TreeGeometry& g, std::ostream& out) {
    if (const auto it = settings.find(std::string(kTropismKey)); it != settings.end()) {
        if (const std::optional<Vec3> direction = readDirection(it->second)) {
            g.tropism = *direction;
        } else {
            // Only the direction is given up: g.tropism stays zero, and susceptibility is still
            // read below.
            reportLoadFailure(out, kTreeConfigErrorPrefix,
                              "Value of \"tropism\" must be a direction of three numbers, not all zero, such as "
                              "0,-1,0: \"" + it->second + "\"; branches are not bent.");
        }
    }
    // Conversion refuses values that are not finite, so any number read bends by a finite angle.
    convertSetting(settings, std::string(kSusceptibilityKey), g.susceptibility, parseLeadingFloat, out,
                   kTreeConfigErrorPrefix);
}

}  // namespace

TreeGeometry readTreeGeometry(const TreeFileSource& source, std::ostream& out) {
    TreeSettings settings;
    // Rules belong to the other reader, whatever their predecessor.
    scanTreeConfig(source, out, settings, [](const TreeRuleLine&, TreeLineNote&) { return true; });

    TreeGeometry g;
    convertSetting(settings, "scale_x", g.scaleX, parseLeadingFloat, out, kTreeConfigErrorPrefix);
    convertSetting(settings, "scale_y", g.scaleY, parseLeadingFloat, out, kTreeConfigErrorPrefix);
    convertSetting(settings, "scale_z", g.scaleZ, parseLeadingFloat, out, kTreeConfigErrorPrefix);
    convertSetting(settings, "tree_y_pos", g.treeYPos, parseLeadingFloat, out, kTreeConfigErrorPrefix);
    convertSetting(settings, "tree_scale", g.treeScale, parseLeadingFloat, out, kTreeConfigErrorPrefix);
    convertSetting(settings, "angle", g.angle, parseLeadingFloat, out, kTreeConfigErrorPrefix);
    convertSetting(settings, "scale_factor", g.scaleFactor, parseLeadingFloat, out, kTreeConfigErrorPrefix);
    convertSetting(settings, "step_size", g.stepSize, parseLeadingFloat, out, kTreeConfigErrorPrefix);
    convertSetting(settings, "leaf_spawn_level", g.leafSpawnLevel, parseLeadingInt, out, kTreeConfigErrorPrefix);
    convertSetting(settings, "trunk_max_spawn_level", g.trunkMaxSpawnLevel, parseLeadingInt, out, kTreeConfigErrorPrefix);
    g.parametric = isParametricTreeFile(source);
    // For other files, tropism and susceptibility keep their zero defaults even if the keys are
    // present.
    if (g.parametric) readTropism(settings, g, out);
    return g;
}

}  // namespace orv
