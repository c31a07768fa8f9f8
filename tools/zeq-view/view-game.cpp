/*
 * Makes the drawable at scene start, keeping a VIEW_ERROR for failure().
 */
#include "view-game.h"

namespace zeq_view {

void VIEW_SCENE::initScene() {
    try {
        subject = makeSubject(source, *this);
    } catch (const VIEW_ERROR& error) {
        madeFailure = error;
    }
}

}  // namespace zeq_view
