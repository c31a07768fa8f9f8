// Input as the host delivers it: the event interface the main loop and the
// scenes share, the queued key/touch record and the joystick description.
#pragma once

#include <string>

namespace zeq {

class EVENTS {
public:
    virtual ~EVENTS() = default;
    virtual void onTouchDown(int key, float x, float y) = 0;
    virtual void onTouchUp(int key, float x, float y) = 0;
    virtual void onTouchMove(int key, float x, float y) = 0;
    virtual void onTouchZoom(float zoom) = 0;
    virtual void onKeyDown(int key) = 0;
    virtual void onKeyUp(int key) = 0;
    virtual void onDoubleClick(float x, float y, int key) = 0;
    virtual void onKeyDownJoystick(int player, int key) = 0;
    virtual void onKeyUpJoystick(int player, int key) = 0;
    virtual void onMoveJoystick(int player, float lx, float ly, float rx, float ry) = 0;
    virtual void onInfoDeviceJoystick(int player, int number, const char* deviceName, const char* extraInfo) = 0;
};

// Filled by the host; the engine reads x, y, key and type and copies the rest
// along unread. What each type number means is the host's business.
struct EVENT_KEY {
    float x = 0;
    float y = 0;
    int key = 0;
    int carried[3] = {0, 0, 0};
    int type = 0;
};

struct INFO_JOYSTICK_INIT_PLAYER {
    int player = 0;
    int number = 0;
    std::string deviceName;
    std::string extraInfo;

    INFO_JOYSTICK_INIT_PLAYER() = default;
    // A null text is taken as empty rather than crashing the host's input thread.
    INFO_JOYSTICK_INIT_PLAYER(int player_, int number_, const char* deviceName_, const char* extraInfo_)
        : player(player_), number(number_), deviceName(deviceName_ ? deviceName_ : ""),
          extraInfo(extraInfo_ ? extraInfo_ : "") {}
    INFO_JOYSTICK_INIT_PLAYER(const INFO_JOYSTICK_INIT_PLAYER&) = default;
    INFO_JOYSTICK_INIT_PLAYER& operator=(const INFO_JOYSTICK_INIT_PLAYER&) = default;
};

}  // namespace zeq
