// The files the demo loads and the animations they hold. demo/CMakeLists.txt
// packs them under these names with these animations. Depends on nothing.
#pragma once

namespace demo {

namespace asset {
constexpr const char* kLogo = "logo.spt";        // "z", "e", "q": one letter each, wave.ps
constexpr const char* kLabels = "labels.spt";    // "plain", "blink" (transparent.ps)
constexpr const char* kDigits = "digits.spt";    // "plain"
constexpr const char* kHero = "hero.spt";        // "idle" ping-pong, "walk" loop
constexpr const char* kGem = "gem.spt";          // "idle" (saturate.ps), "pulse" (saturate.ps, scale.vs), "hit" (tint.ps)
constexpr const char* kCoin = "coin.spt";        // "spin" loop, "spin-back" back-loop, "flip" ping-pong, "once" once
constexpr const char* kSpark = "spark.spt";      // "burst" once
constexpr const char* kBar = "bar.spt";          // "fill" (saturate.ps), "frame"
constexpr const char* kCrystal = "crystal.msh";  // (one default animation)
constexpr const char* kBurst = "burst.ptl";      // one stage: a burst of particles.png, all at once
constexpr const char* kTitleFont = "title.fnt";  // DejaVuSans, ASCII but the space, "font-1" (font.ps)
constexpr const char* kLevel = "level.tile";     // assets-src/level.tmx: one animation per layer, named after it
constexpr const char* kTorch = "torch.gif";      // six frames of a flickering flame, each with its own delay
constexpr const char* kTouchSound = "blip.wav";  // a short rising blip, made by sox
constexpr const char* kMusic = "music.wav";       // a few seconds that loop seamlessly, made by sox
// Pictures shown as they are drawn, without an asset.
constexpr const char* kSkyPicture = "sky.png";
constexpr const char* kGemIcon = "gem-icon.png";
constexpr const char* kParticlePicture = "particle.png";  // a soft white dot; every particle's texture
}  // namespace asset

}  // namespace demo
