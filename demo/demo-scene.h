// What both of the demo's scenes do alike: build their drawables the first
// time they start and reset their state every time, fit the design screen,
// keep their own clock of game time (the sum of the engine's frame deltas,
// so a run at a fixed frame rate is the same run every time), say on
// stdout when they start and when a restore ends, show the restore's
// progress, take the game's sounds over, and go on to their next scene when
// they end or, at the player's asking, to a shortcut. Depends on the
// engine's scenes, the restore display and the game's sounds.
#pragma once

#include <core_zeq/core_zeq.h>

#include <cstdio>

#include "game-sounds.h"
#include "restore-progress.h"

namespace demo {

class DEMO_SCENE : public zeq::SCENE {
public:
    // Where "zeq-demo: ..." lines go; null: nowhere.
    std::FILE* announcements = nullptr;
    // The game's sounds, which the scene takes over as it starts (null: silent).
    GAME_SOUNDS* sounds = nullptr;

    void initScene() final;
    void startScene() final;
    void loopScene() final;
    void onEnterScene() override {}
    void onRestore(int percent) final;
    const char* getSceneName() override { return name; }

    // Where the scene goes when it ends (`onwards`, null: the game stops)
    // and where takeShortcut goes (null: onwards too).
    void setRoutes(zeq::SCENE* onwards, zeq::SCENE* shortcut);

protected:
    explicit DEMO_SCENE(const char* name) : name(name) {}

    // Creates the scene's drawables; called once, on the first start.
    virtual void build() = 0;
    // Puts the scene's state back to its beginning; every start.
    virtual void reset() = 0;
    // Chooses animations, frames and effect ranges; after a reset and after
    // a restore, which rebuilds every animation from its asset.
    virtual void dress() = 0;
    // One frame of the scene's logic, `delta` seconds after the last one.
    virtual void step(float delta) = 0;

    // Game time since the scene started.
    float sceneSeconds() const { return seconds; }
    // Ends the scene towards the shortcut.
    void takeShortcut();
    // "zeq-demo: `what`" on the announcements.
    void announce(const char* what) const;
    // The touch's blip.
    void touchSound() {
        if (sounds != nullptr) sounds->touch();
    }

private:
    const char* name;
    bool built = false;
    zeq::SCENE* onwards = nullptr;
    zeq::SCENE* shortcut = nullptr;
    float seconds = 0;
    RESTORE_PROGRESS restoreProgress;
};

}  // namespace demo
