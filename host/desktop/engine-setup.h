// What the desktop host tells the engine before the game is made, as an
// Android activity would: no Java environment (files come from the file
// system), the writable directory, and the search folders.
#pragma once

#include <string>
#include <vector>

namespace zeq_desktop {

// $XDG_DATA_HOME/<gameName> when that variable holds an absolute path (the
// XDG rule: a relative one is ignored), else ~/.local/share/<gameName>, with
// ~ from $HOME or the password database. No trailing '/'.
std::string defaultWritableDirectory(const std::string& gameName);

// Creates `writable` if missing (with its parents), gives it to the Java
// bridge and adds each asset folder to the search list. False with `error`
// when the folder cannot be made.
bool prepareEngine(const std::string& writable, const std::vector<std::string>& assetDirectories,
                   std::string& error);

}  // namespace zeq_desktop
