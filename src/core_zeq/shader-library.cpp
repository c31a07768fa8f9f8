/*
 * Joins the stage groups on the first call into a static table, so the returned pointer stays
 * valid for later callers.
 */
#include "core_zeq/shader-library.h"

#include <vector>

namespace zeq {

const SHADER_RESOURCE* resourceShader() {
    static const std::vector<SHADER_RESOURCE> table = [] {
        std::vector<SHADER_RESOURCE> rows;
        for (const SHADER_RESOURCE* group : {kShaderStagesBasic, kShaderStagesColour, kShaderStagesDistort})
            for (const SHADER_RESOURCE* row = group; row->name != nullptr; ++row) rows.push_back(*row);
        // The loops leave out each group's own end row.
        rows.push_back({nullptr, nullptr, nullptr});
        return rows;
    }();
    return table.data();
}

}  // namespace zeq
