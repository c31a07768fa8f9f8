// The members of a particle stage by the names a stages file and
// `zeq-pack info` give them, which are the record's own member names: where
// each lies in util::STAGE_PARTICLE, what values it takes, and its value as
// text. One table serves the reader and the printer, so the two can never
// disagree on a name or a place. Depends on the engine's asset records.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "core_zeq/asset-records.h"

namespace zeq_pack {

enum class STAGE_VALUE {
    VECTOR,        // three floats: [x, y, z]
    NUMBER,        // a float, any sign
    NOT_NEGATIVE,  // a float of 0 or more: a time or a size
    COUNT,         // a whole number of particles, up to the engine's maximum
    FLAG,          // a byte: true, false or 0 to 255
    OPERATOR,      // one character of the generated pixel shader: + - * /
};

struct STAGE_FIELD {
    const char* name;
    STAGE_VALUE kind;
    std::size_t offset;  // in util::STAGE_PARTICLE
};

// Every member, in record order.
const std::vector<STAGE_FIELD>& stageFields();

// The operators the generated pixel shader compiles with, as text.
extern const char* const kStageOperators;

// The member's value in `stage` as a stages file writes it: "[-10, -10, -10]",
// "0.01", "200", "1", "\"*\"" (or "code N" for an operator byte that is not
// printable).
std::string fieldText(const util::STAGE_PARTICLE& stage, const STAGE_FIELD& field);

// One block per stage: "  stage N:" and then one "    name: value" line
// per member.
void printStages(const std::vector<util::STAGE_PARTICLE>& stages, std::ostream& out);

}  // namespace zeq_pack
