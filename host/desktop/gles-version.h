// Mesa would give an OpenGL ES 3.2 context where 2.0 is asked for, and accept
// calls that the phones the engine targets reject. Setting its version
// override before the first context makes every context behave as 2.0; a
// value already in the environment wins. Used by both surfaces.
#pragma once

namespace zeq_desktop {

void keepContextsAtGles2();

}  // namespace zeq_desktop
