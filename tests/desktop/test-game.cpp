/*
 * Supplies the game that the host tests run: a scene that draws one square and logs what the host
 * does to it. The factory builds a TEST_GAME, which owns its TEST_SCENE and registers it with the
 * engine; both write into one GAME_RECORD that belongs to the test. Host callbacks append text
 * lines to the record's input, and the start and loop callbacks share frame(), which counts frames
 * and carries out what the script asks for in that one. The square's asset file has to be written
 * before a scene loads it.
 */
#include "test-game.h"

#include <GLES2/gl2.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "asset-writer/asset-writer.h"
#include "core_zeq/device.h"
#include "core_zeq/platform/common-jni.h"
#include "core_zeq/scene.h"
#include "render/sprite.h"

namespace desktop_test {

namespace {

// Past the engine's one-second stall rule, which would zero the delta.
constexpr std::chrono::milliseconds kStall{1100};

// Picks one byte of 0xRRGGBB and scales it to 0..1: with 0x0000FF, shift 16 gives 0 and shift 0
// gives 1.
float channel(unsigned rgb, int shift) { return static_cast<float>((rgb >> shift) & 0xFF) / 255.0f; }

class TEST_SCENE : public zeq::SCENE {
public:
    TEST_SCENE(GAME_RECORD& record, GAME_SCRIPT script) : record(record), script(script) {}

    void initScene() override {
        device->clearColor = zeq::COLOR{channel(kClearRgb, 16), channel(kClearRgb, 8), channel(kClearRgb, 0), 1};
        record.writableDirectory = util::COMMON_JNI::getInstance()->writableDirectory;
        square = std::make_unique<zeq::SPRITE>(this, /*is3d=*/false, /*is2dScreen=*/false);
        square->load(kSquareAsset);
        square->position = zeq::VEC3(0, 0, 1);
    }
    void startScene() override { frame(); }
    void loopScene() override { frame(); }
    void onEnterScene() override {}
    void onRestore(int percent) override { record.restorePercents.push_back(percent); }
    void onTouchDown(int key, float x, float y) override { note("down", key, x, y); }
    void onTouchUp(int key, float x, float y) override { note("up", key, x, y); }
    void onTouchMove(int key, float x, float y) override { note("move", key, x, y); }
    void onDoubleClick(float x, float y, int key) override {
        record.input.push_back("double " + whole(x) + " " + whole(y) + " " + std::to_string(key));
    }
    void onTouchZoom(float zoom) override { record.input.push_back("zoom " + whole(zoom)); }
    void onKeyDown(int key) override { record.input.push_back("keyDown " + std::to_string(key)); }
    void onKeyUp(int key) override { record.input.push_back("keyUp " + std::to_string(key)); }
    void onKeyDownJoystick(int player, int key) override {
        record.input.push_back("joyDown " + std::to_string(player) + " " + std::to_string(key));
    }
    void onKeyUpJoystick(int player, int key) override {
        record.input.push_back("joyUp " + std::to_string(player) + " " + std::to_string(key));
    }
    void onMoveJoystick(int player, float lx, float ly, float rx, float ry) override {
        record.input.push_back("joyMove " + std::to_string(player) + " " + hundredths(lx) + " " + hundredths(ly) +
                               " " + hundredths(rx) + " " + hundredths(ry));
    }
    void onInfoDeviceJoystick(int player, int number, const char* name, const char*) override {
        record.input.push_back("joyInfo " + std::to_string(player) + " " + std::to_string(number) + " " + name);
    }

private:
    GAME_RECORD& record;
    GAME_SCRIPT script;
    std::unique_ptr<zeq::SPRITE> square;

    // Rounds to nearest where a plain cast would truncate, so a coordinate of 39.6 is logged as
    // 40, not 39, and tests can compare exact text.
    static std::string whole(float value) { return std::to_string(static_cast<int>(std::lround(value))); }
    // Keeps two decimals of a stick position as an integer: 1.0 becomes 100 and 0.257 becomes 26.
    static std::string hundredths(float value) { return whole(value * 100); }
    void note(const char* what, int key, float x, float y) {
        record.input.push_back(std::string(what) + " " + std::to_string(key) + " " + whole(x) + " " + whole(y));
    }

    // One frame's work, in an order the tests can rely on: measurements first, then the stall, the
    // end request, the command and the action. The delta is stored before the sleep, so a stall
    // can't show in its own frame's delta, only in a later one.
    void frame() {
        record.deltas.push_back(device->delta);
        record.surfaceWidth = static_cast<int>(device->backBufferWidth);
        record.surfaceHeight = static_cast<int>(device->backBufferHeight);
        // Counting before the comparisons makes the first frame number 1, so the script's default
        // of 0 never matches.
        const int number = ++record.framesRun;
        if (number == script.stallAtFrame) std::this_thread::sleep_for(kStall);
        if (number == script.endAtFrame) endScene = true;
        const auto command = script.commandAtFrame.find(number);
        // std::system blocks until the shell command ends, which holds the frame open meanwhile. A
        // nonzero result is recorded, not raised, so the run goes on and the test inspects
        // failedCommands afterwards.
        if (command != script.commandAtFrame.end() && std::system(command->second.c_str()) != 0)
            record.failedCommands.push_back(command->second);
        const auto action = script.actionAtFrame.find(number);
        if (action != script.actionAtFrame.end()) action->second();
    }
};

class TEST_GAME : public zeq::CORE_MANAGER {
public:
    TEST_GAME(GAME_RECORD& record, GAME_SCRIPT script) : record(record), scene(record, script) {
        ++record.gamesMade;
        // The engine gets a pointer to a member, so the scene lives exactly as long as this game
        // and must not be freed separately.
        setScene(&scene);
    }
    ~TEST_GAME() override {
        // The record is written during destruction too, so it has to outlive the game.
        record.destroyed = true;
        // Without a current context GL answers nothing, whichever API (EGL
        // or GLX) made the context.
        record.destroyedWithContext = glGetString(GL_VERSION) != nullptr;
    }
    bool existScene(int idScene) override { return idScene == scene.getIdScene(); }

private:
    GAME_RECORD& record;
    TEST_SCENE scene;
};

}  // namespace

bool writeSquareAsset(const std::string& folder, std::string& error) {
    asset_writer::ASSET asset(util::TYPE_MESH_SPRITE);
    zeq::CUBE bounds;
    // The bounds use the same half size as the drawn frame, 16 each way, giving a flat box of 32
    // by 32 units.
    bounds.halfDim = zeq::VEC3(kSquareHalf, kSquareHalf, 0);
    asset.details.push_back(std::vector<zeq::CUBE>{bounds});
    // Seven characters such as #FF0000 plus the terminating null fill this exactly.
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%06X", kSquareRgb);
    asset.frames.push_back(asset_writer::squareFrame(colour, kSquareHalf));
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
    return asset_writer::writeFile(asset, folder + "/" + kSquareAsset, {}, error);
}

zeq_desktop::GAME_FACTORY testGameFactory(GAME_RECORD& record, GAME_SCRIPT script) {
    // The record is captured by reference and must outlive the factory and its games. The script
    // is captured by value, so the caller's copy may go away, and each game made gets its own.
    return [&record, script] { return std::make_unique<TEST_GAME>(record, script); };
}

}  // namespace desktop_test
