#pragma once
// The keys of a fight on one device, the game's names for what the input layer and the joystick
// offer:
//   the drop keys, the input layer's two action keys: E (the first player's, and the one
//   player's) and right Ctrl or "/" (the second player's), with the gamepads' A and shoulder
//   buttons (the first pad's for the first player, the second's for the second);
//   the joysticks' key sets (Joystick.keySet in the fight scenes): kOneStick, the one stick of a
//   fight (every movement key, the first gamepad, the second while the first rests; the secondary
//   button and both players' drop keys drop); kFirstOfTwo, the first of two players (W A S D, the
//   first gamepad, the left half of the screen); kSecondOfTwo, the second (the arrows, the second
//   gamepad, the right half).
#include <string>

#include "engine/input/input.h"

namespace flail::fightkeys {

inline constexpr Key kDropFirst = Key::Action1;
inline constexpr Key kDropSecond = Key::Action2;

inline constexpr int kOneStick = 0, kFirstOfTwo = 1, kSecondOfTwo = 2;

// Which players' drop keys a fighter steered by that key set drops with (a set the game does not
// define: both, as the one stick).
bool dropsWithFirst(int keySet);
bool dropsWithSecond(int keySet);

// Binds the drop keys and defines the key sets (once, when the game's components are registered).
void registerFightKeys();

}  // namespace flail::fightkeys
