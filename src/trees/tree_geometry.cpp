#include "trees/tree_geometry.h"

#include "config/settings_text.h"
#include "trees/tree_config_text.h"

namespace orv {

namespace {

template <typename Field, typename Parse>
void convert(const TreeSettings& settings, const char* key, Field& field, Parse parse, std::ostream& out) {
    const auto it = settings.find(key);
    if (it == settings.end()) return;
    const auto result = parse(it->second);
    if (result.error) {
        reportLoadFailure(out, kTreeConfigErrorPrefix, conversionFailureMessage(key, it->second, *result.error));
        return;
    }
    field = result.value;
}

}  // namespace

TreeGeometry readTreeGeometry(const std::string& path, std::ostream& out) {
    TreeSettings settings;
    // Rules belong to the other reader, whatever their predecessor.
    scanTreeConfig(path, out, settings, [](std::string_view, std::string_view) { return true; });

    TreeGeometry g;
    convert(settings, "scale_x", g.scaleX, parseLeadingFloat, out);
    convert(settings, "scale_y", g.scaleY, parseLeadingFloat, out);
    convert(settings, "scale_z", g.scaleZ, parseLeadingFloat, out);
    convert(settings, "tree_y_pos", g.treeYPos, parseLeadingFloat, out);
    convert(settings, "tree_scale", g.treeScale, parseLeadingFloat, out);
    convert(settings, "angle", g.angle, parseLeadingFloat, out);
    convert(settings, "scale_factor", g.scaleFactor, parseLeadingFloat, out);
    convert(settings, "step_size", g.stepSize, parseLeadingFloat, out);
    convert(settings, "leaf_spawn_level", g.leafSpawnLevel, parseLeadingInt, out);
    convert(settings, "trunk_max_spawn_level", g.trunkMaxSpawnLevel, parseLeadingInt, out);
    return g;
}

}  // namespace orv
