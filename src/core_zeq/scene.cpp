#include "core_zeq/scene.h"

namespace zeq {

// The process-wide id counter: the first scene of the process gets id 0.
int CONTROL_SCENE::idControl = 0;

}  // namespace zeq
