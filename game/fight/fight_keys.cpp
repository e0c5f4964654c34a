/*
 * Decides which drop inputs a key set may use and registers the drop keys and the sticks' movement
 * keys.
 */
#include "game/fight/fight_keys.h"

#include "engine/ui/components.h"

namespace flail::fightkeys {

// Each test rules out only the other player's set, so kOneStick passes both.
bool dropsWithFirst(int keySet) { return keySet != kSecondOfTwo; }
bool dropsWithSecond(int keySet) { return keySet != kFirstOfTwo; }

void registerFightKeys() {
  ActionKeys::bind({kDropFirst, "drop1", {"E"}});
  ActionKeys::bind({kDropSecond, "drop2", {"Right Ctrl", "/"}});
  Joystick::defineKeySet(kOneStick, {{Key::Left, Key::A}, {Key::Right, Key::D}, {Key::Up, Key::W}, {Key::Down, Key::S}});
  Joystick::defineKeySet(kFirstOfTwo, {{Key::A}, {Key::D}, {Key::W}, {Key::S}, 0});
  Joystick::defineKeySet(kSecondOfTwo, {{Key::Left}, {Key::Right}, {Key::Up}, {Key::Down}, 1, true});
}

}  // namespace flail::fightkeys
