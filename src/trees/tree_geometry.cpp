#include "trees/tree_geometry.h"

#include "config/settings_text.h"
#include "trees/tree_config_text.h"

namespace orv {

TreeGeometry readTreeGeometry(const std::string& path, std::ostream& out) {
    return readTreeGeometry(TreeFileSource{path}, out);
}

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
    return g;
}

}  // namespace orv
