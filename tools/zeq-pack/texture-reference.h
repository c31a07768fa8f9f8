// The texture reference a packed subset stores. A texture file is named by
// its file name alone, which the engine looks up on its search paths at run
// time; an embedded image gets a name of its own asset and index, since the
// engine caches textures by name and two assets may embed "walk.png".
#pragma once

#include <cstddef>
#include <string>

namespace zeq_pack {

// The file name of `path` as a reference; throws PACK_ERROR naming
// `argument` when the engine would read that name as something else or it
// does not fit the subset's field.
std::string fileReference(const std::string& path, const std::string& argument);

// "<OUT's file name>:<index>#u", OUT's name shortened to fit the field.
std::string embeddedReference(const std::string& out, std::size_t index);

}  // namespace zeq_pack
