#pragma once
// A replay rendered offscreen into an H.264 MP4 with its sound track.
#include <iosfwd>

namespace flail {

struct Replay;
struct ReplayCommand;

// Writes c.video from the replay (c.width x c.height at c.fps, sound unless c.sound is off),
// with a progress bar on `err`; prints the outcome and the video's figures on `out`. Returns as
// runReplayCommand does; a video that cannot be written throws FatalError.
int exportReplayVideo(const Replay& replay, const ReplayCommand& c, std::ostream& out, std::ostream& err);

}  // namespace flail
