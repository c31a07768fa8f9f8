// The play scene's heads-up display along the top of the screen: a gem
// picture in the corner and the score in three digits beside the word
// SCORE, the hero's health, and the time left as a bar beside the word
// TIME, turning from green through yellow to red. Depends on the sprites,
// the texture view, the progress bar and the health bar.
#pragma once

#include <core_zeq/core_zeq.h>

#include <array>
#include <memory>

#include "health-bar.h"
#include "progress-bar.h"

namespace demo {

class PLAY_HUD {
public:
    void build(const zeq::SCENE* scene);
    void dress();
    // Placed against the top edge of the visible world (`top`, world units).
    void show(int score, float healthFraction, float timeLeftFraction, float top);

private:
    std::unique_ptr<zeq::TEXTURE_VIEW> icon;
    std::unique_ptr<zeq::SPRITE> scoreWord, timeWord;
    std::array<std::unique_ptr<zeq::SPRITE>, 3> digits;
    PROGRESS_BAR clock;
    HEALTH_BAR health;
    int shownScore = 0;
    float shownHealth = 1;
    float shownFraction = 1;
    float shownTop = 0;
};

}  // namespace demo
