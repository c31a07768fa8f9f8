// A first look at a TrueType file before the engine bakes it: stb_truetype
// trusts the table directory and reads wherever it points, so a file cut
// short or a table placed past its end would crash the bake. Only the
// directory is checked (every table lies inside the file); what lies
// inside the tables is stb_truetype's to judge.
#pragma once

#include <string>

namespace zeq_pack {

// Throws PACK_ERROR naming `argument` unless `path` holds a TrueType or
// OpenType font (or a collection, whose first font is checked) whose tables
// all lie inside the file.
void requireWholeTables(const std::string& path, const std::string& argument);

}  // namespace zeq_pack
