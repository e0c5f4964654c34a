/*
 * Shows the kept fights in a fixed set of rows and starts the one that is pressed. Refresh copies
 * the service's list into `fights_` and gives row i the fight at index i; press takes the index
 * back out of the row's name, so rows and `fights_` must come from the same Refresh. A file that
 * cannot be played still gets a row, and `newerVersion` is tested before `error` wherever the two
 * cases are told apart.
 */
#include "game/menus/replay_list.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/components.h"
#include "game/scene/scene_util.h"
#include "game/services/sdk_controller.h"

namespace flail {

namespace {

// "0002-1multiplayer5-2026-12-23T10-00-03.flailreplay" -> "0002-1multiplayer5": the serial and
// the scene, short enough for a row.
std::string shortName(const std::string& path) {
  // stem() drops the extension and the cut falls on the second dash, at index 18 in the example
  // above. A name with fewer than two dashes is returned whole.
  std::string stem = std::filesystem::path(path).stem().string();
  size_t first = stem.find('-');
  size_t second = first == std::string::npos ? first : stem.find('-', first + 1);
  return second == std::string::npos ? stem : stem.substr(0, second);
}

// The reader's message without the path it starts with (the row names the file).
std::string reason(const KeptFight& k) {
  // rfind with position 0 matches only at the very start, so a path further inside the message is
  // left alone.
  const std::string prefix = k.file + ": ";
  return k.error.rfind(prefix, 0) == 0 ? k.error.substr(prefix.size()) : k.error;
}

// Breaks a reader's message (ASCII) at spaces into lines of at most `width` characters: the
// list's last line is narrower than most messages.
std::string wrap(const std::string& text, size_t width) {
  std::string out;
  size_t lineStart = 0;
  size_t pos = 0;
  // Each word is added with its following space, so `out` is as long as `pos` at the start of a
  // word and `lineStart` is valid in both strings. With width 6, "aaa bb cc" becomes "aaa bb" and
  // "cc": the third word would end at 9, past 6, so the space before it turns into the line break.
  while (pos < text.size()) {
    size_t space = text.find(' ', pos);
    size_t end = space == std::string::npos ? text.size() : space;
    // The second test keeps a word longer than the width whole on its own line, and makes sure
    // there is a space in `out` to replace.
    if (end - lineStart > width && pos > lineStart) {
      out.back() = '\n';
      lineStart = out.size();
    }
    out += text.substr(pos, end - pos);
    if (space != std::string::npos) out += ' ';
    pos = end + 1;
  }
  return out;
}

}  // namespace

std::string ReplayList::newerText(const KeptFight& k) {
  return shortName(k.file) + ": 由较新版本的游戏录制 (第 " + std::to_string(k.newerVersion) +
         " 版)\n本版本只能播放第 " + std::to_string(k.readsUpTo) + " 版及更早的回放, 请更新游戏";
}

std::string ReplayList::rowText(const KeptFight& k) {
  // Tested first because a newer file can carry an error text as well and would otherwise be
  // called damaged.
  if (k.newerVersion) return "无法播放 (较新版本的回放): " + shortName(k.file);
  if (!k.error.empty()) return "无法播放 (文件已损坏): " + shortName(k.file);
  // "2026-12-24T10:15:00" shown as "2026-12-24 10:15"
  std::string when = k.recordedAt.substr(0, 16);
  // A time too short to have a character at index 10 is shown as it is.
  if (when.size() > 10 && when[10] == 'T') when[10] = ' ';
  char len[32];
  std::snprintf(len, sizeof len, "%.1f s", k.seconds);
  std::string outcome = outcomeText(k.outcome);
  return k.scene + "   " + when + "   " + len + (outcome.empty() ? "" : "   " + outcome);
}

// The comparison is exact; an outcome outside the table gives "", and rowText then leaves out the
// separator too.
std::string ReplayList::outcomeText(const std::string& outcome) {
  static const std::pair<const char*, const char*> words[] = {
      {"victory", "胜利"}, {"defeat", "失败"}, {"unfinished", "未结束"}, {"player 1", "玩家1胜"}, {"player 2", "玩家2胜"}};
  for (const auto& [name, word] : words)
    if (outcome == name) return word;
  return "";
}

void ReplayList::Start() { Refresh(); }

void ReplayList::Refresh() {
  KeptFights* service = engine().service<KeptFights>();
  fights_ = service ? service->list() : std::vector<KeptFight>{};
  // Only the first kRows fights are kept, so the counts below speak of fights in the list on
  // screen.
  if (fights_.size() > size_t(kRows)) fights_.resize(size_t(kRows));
  int damaged = 0, newer = 0;
  for (int i = 0; i < kRows; ++i) {
    GameObject* row = gameObject().child("fight" + std::to_string(i));
    if (!row) {
      log::warn("ReplayList: \"" + gameObject().path() + "\" has no row \"fight" + std::to_string(i) + "\"");
      continue;
    }
    const bool shown = size_t(i) < fights_.size();
    row->setActive(shown);
    if (!shown) continue;
    const KeptFight& k = fights_[size_t(i)];
    // A file counts as damaged or newer, not both.
    damaged += !k.error.empty() && !k.newerVersion;
    newer += k.newerVersion != 0;
    GameObject* button = row->child("b_replay");
    if (button) {
      // A damaged row stays a "Button": its press tells what is wrong with the file (a
      // "But_NoClick" press would answer with the hub's generic tip).
      button->setTag("Button");
      setText(button->child("label"), rowText(k));
    }
  }
  // The first case that holds wins: no service, an empty list, the last playback's result, damaged
  // files, newer files, then the plain hint. A playback result therefore hides the counts.
  std::string tip;
  if (!service)
    tip = "回放不可用";
  else if (fights_.empty())
    tip = "还没有保存的战斗: 打一场, 它就会出现在这里";
  else if (!service->lastPlayed().empty())  // just back from a fight: how it played
    tip = "上次回放: " + service->lastPlayed();
  else if (damaged)
    tip = "有 " + std::to_string(damaged) + " 个回放文件已损坏, 无法播放; 点击它查看原因";
  else if (newer)
    tip = "有 " + std::to_string(newer) + " 个回放来自较新版本的游戏; 点击它查看详情";
  else
    tip = "点击一场战斗观看回放";
  setText(gameObject().child("t_replayTip"), tip);
}

void ReplayList::press(GameObject* button) {
  GameObject* row = button ? button->parent() : nullptr;
  if (!row || row->name().rfind("fight", 0) != 0) return;
  // "fight7" gives 7. The range check below also stops a negative number, which becomes a huge
  // size_t.
  const size_t n = size_t(std::atoi(row->name().c_str() + 5));
  if (n >= fights_.size()) return;
  const KeptFight& k = fights_[n];
  if (k.newerVersion) {
    ChannelUiShowTip(engine(), "回放来自较新版本的游戏, 无法播放");
    setText(gameObject().child("t_replayTip"), newerText(k));
    log::warn("ReplayList: " + k.error);
    return;
  }
  if (!k.error.empty()) {
    ChannelUiShowTip(engine(), "回放文件已损坏, 无法播放");  // what is wrong goes on the list's line
    // The wrapping covers the file name and the reason together, so the name takes up part of the
    // first line's 54 characters.
    setText(gameObject().child("t_replayTip"), wrap(shortName(k.file) + ": " + reason(k), 54));
    log::warn("ReplayList: " + k.error);
    return;
  }
  KeptFights* service = engine().service<KeptFights>();
  std::string error;
  if (!service) error = "no kept-fights service in this build";
  // A refusal by the service puts its text in `error`, which goes to both the tip and the log; a
  // missing service gets a general tip and its own log line.
  if (!service || !service->play(k.file, error)) {
    ChannelUiShowTip(engine(), "无法播放回放: " + (service ? error : std::string("回放不可用")));
    log::warn("ReplayList: " + error);
  }
}

// No field or message is registered; the fights are read from the service again at Start.
void ReplayList::reflect(TypeBuilder<ReplayList>&) {}

}  // namespace flail
