#pragma once
// What the files of replays share: replay_file.cpp reads and writes the format,
// replay_recorder.cpp records a game's scenes, kept_replays.cpp keeps the files of fights beside
// the profile, replay_player.cpp plays a replay again. Nothing outside them includes it; its
// pieces are in flail::replay_io (`using namespace replay_io;` in those files).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "app/replay.h"
#include "engine/core/bits.h"
#include "engine/core/utf8_check.h"

namespace flail::replay_io {

inline constexpr uint32_t kMaxString = 1u << 20;  // no key, value or scene name is near a megabyte
inline constexpr size_t kShownPath = 400;        // bytes of a file's name a message shows
inline constexpr int64_t kMaxSerial = 999'999'999'999'999;  // the serial numbers of kept replays stop here

// A float or double as a message shows it ("1e-09", "inf").
inline std::string shown(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

inline uint64_t fnv(std::string_view bytes, uint64_t h = 0xcbf29ce484222325ull) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// The serial number a kept replay's name starts with (0 when it starts with none), saturated:
// a name is only a name, and "2147483647-x" must not make the next number overflow.
int64_t serialOf(const std::string& path);

// Reads a replay's bytes in order, from memory or from a file a block at a time (so a file costs
// the memory of a block, not of the file), and folds every byte read into the checksum until
// the checksum itself is reached.
class Reader {
 public:
  Reader(std::string_view in, const std::string& name) : view_(in), size_(in.size()), name_(name) {}
  Reader(int fd, uint64_t size, const std::string& name) : size_(size), fd_(fd), name_(name) {}
  // What is being read, for the message of a file that ends too early.
  void at(std::string what) {
    what_ = std::move(what);
    frame_ = 0;
  }
  // Frame `i` (from 0) of `count` of `of`: built into words only for a message.
  void atFrame(uint32_t i, uint32_t count, const std::string& of) {
    frame_ = i + 1;
    frames_ = count;
    of_ = &of;
  }
  std::string what() const {
    if (!frame_) return what_;
    return "frame " + std::to_string(frame_) + " of " + std::to_string(frames_) + " of " + *of_;
  }
  [[noreturn]] void fail(const std::string& why) const {
    throw ReplayError(utf8::forMessage(name_, kShownPath) + ": " + why);
  }
  [[noreturn]] void failNewer(const std::string& why, uint32_t version) const {
    throw ReplayFromNewerBuild(utf8::forMessage(name_, kShownPath) + ": " + why, version);
  }
  void need(size_t n) {
    if (!fill(n)) fail("truncated: the file ends inside " + what());
  }
  // `n` bytes, taken: folded into the checksum while it is being summed.
  const char* take(size_t n) {
    need(n);
    const char* p = view_.data() + pos_;
    if (hashing_) hash_ = fnv(std::string_view(p, n), hash_);
    pos_ += n;
    return p;
  }
  uint8_t u8() { return uint8_t(*take(1)); }
  uint16_t u16() {
    const char* p = take(2);
    return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8);
  }
  uint32_t u32() {
    const char* p = take(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(p[i])) << (8 * i);
    return v;
  }
  uint64_t u64() {
    const char* p = take(8);
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(uint8_t(p[i])) << (8 * i);
    return v;
  }
  float f32() { return bitCast<float>(u32()); }
  double f64() { return bitCast<double>(u64()); }
  std::string str() {
    uint32_t n = u32();
    if (n > kMaxString) fail("damaged: " + what() + " claims " + std::to_string(n) + " bytes");
    return std::string(take(n), n);
  }
  // The checksum of everything read so far; what is read after this is not summed.
  uint64_t endSum() {
    hashing_ = false;
    return hash_;
  }
  uint64_t offset() const { return base_ + pos_; }
  uint64_t left() const { return size_ > offset() ? size_ - offset() : 0; }
  // Whether anything follows (a file may have grown since its size was read).
  bool more() { return left() > 0 || fill(1); }
  // Goes on reading from `offset` of the file (its frames, once the whole was checked).
  void seek(uint64_t offset) {
    if (fd_ < 0) {
      pos_ = size_t(std::min<uint64_t>(offset, view_.size()));
      return;
    }
    base_ = offset;
    pos_ = 0;
    view_ = {};
    hashing_ = false;
  }

 private:
  // Makes `n` bytes readable at pos_; false when the input ends first.
  bool fill(size_t n) {
    if (view_.size() - pos_ >= n) return true;
    if (fd_ < 0) return false;
    const size_t have = view_.size() - pos_;
    if (buf_.size() < std::max(n, kBlock)) {  // the bytes not read yet move to a larger block
      std::string larger(std::max(n, kBlock), '\0');
      if (have) std::memcpy(larger.data(), view_.data() + pos_, have);
      buf_.swap(larger);
    } else if (have) {  // (an empty view has no data() to copy from)
      std::memmove(buf_.data(), view_.data() + pos_, have);
    }
    base_ += pos_;
    pos_ = 0;
    size_t got = have;
    while (got < n) {
      ssize_t r = ::pread(fd_, buf_.data() + got, buf_.size() - got, off_t(base_ + got));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) fail(std::string("cannot be read: ") + std::strerror(errno));
      if (r == 0) break;
      got += size_t(r);
    }
    view_ = std::string_view(buf_.data(), got);
    return got >= n;
  }
  static constexpr size_t kBlock = 1 << 16;
  std::string_view view_;
  size_t pos_ = 0;
  uint64_t base_ = 0;  // the offset in the file of view_[0]
  uint64_t size_;
  int fd_ = -1;
  std::string buf_;
  const std::string& name_;
  std::string what_ = "the header";
  uint32_t frame_ = 0, frames_ = 0;
  const std::string* of_ = nullptr;
  uint64_t hash_ = 0xcbf29ce484222325ull;
  bool hashing_ = true;
};

// A file descriptor closed at the end of its scope.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens `file` for reading as a replay: a regular file of at most the format's size. Anything
// else (no file, a folder, a pipe, a device, a link that loops, a file too large) is a
// ReplayError that says which, and nothing of it is read: a pipe is not even waited on.
void openFile(const std::string& file, Fd& fd, uint64_t& size);

// One frame of a segment, as a file of `version` holds it.
ReplayFrame readFrame(Reader& r, uint32_t version);

}  // namespace flail::replay_io
