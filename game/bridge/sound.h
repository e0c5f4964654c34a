#pragma once
// The bridge's sound switch: a rewarded video pauses all game audio while it plays and the answer
// puts the pause back as it was. The engine's global audio pause is the AudioDevice's of the
// running engine; without a device there is nothing to pause.
namespace flail::Zn {

class Sound {
 public:
  // The global audio pause as it was before the bridge muted.
  static bool audioListennerPause;

  // Remembers the pause state and pauses all audio. While already muted by the bridge (a second
  // video asked for before the first answer), the state from before the first mute is kept, so
  // the answer does not restore "paused".
  static void SoundMute();
  // Puts the global pause back to the remembered state (once per mute).
  static void SoundOpen();
  // Whether the bridge holds the audio muted.
  static bool muted();

 private:
  static bool muted_;
};

}  // namespace flail::Zn
