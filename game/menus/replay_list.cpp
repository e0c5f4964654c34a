#include "game/menus/replay_list.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/components.h"
#include "game/services/sdk_controller.h"

namespace flail {

namespace {

void setText(GameObject* o, const std::string& s) {
  if (!o) return;
  if (auto* t = o->getComponent<TextMesh>()) t->text = s;
}

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

std::string ReplayList::rowText(const KeptFight& k) {
  if (!k.error.empty()) return "无法播放: " + fileName(k.file);
  // "2026-12-24T10:15:00" shown as "2026-12-24 10:15"
  std::string when = k.recordedAt.substr(0, 16);
  if (when.size() > 10 && when[10] == 'T') when[10] = ' ';
  char len[32];
  std::snprintf(len, sizeof len, "%.1f s", k.seconds);
  return k.scene + "   " + when + "   " + len;
}

void ReplayList::Start() { Refresh(); }

void ReplayList::Refresh() {
  KeptFights* service = engine().service<KeptFights>();
  fights_ = service ? service->list() : std::vector<KeptFight>{};
  if (fights_.size() > size_t(kRows)) fights_.resize(size_t(kRows));
  int damaged = 0;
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
    damaged += !k.error.empty();
    GameObject* button = row->child("b_replay");
    if (button) {
      button->setTag(k.error.empty() ? "Button" : "But_NoClick");
      setText(button->child("label"), rowText(k));
    }
  }
  std::string tip;
  if (!service)
    tip = "回放不可用";
  else if (fights_.empty())
    tip = "还没有保存的战斗: 打一场, 它就会出现在这里";
  else if (damaged)
    tip = "有 " + std::to_string(damaged) + " 个回放文件已损坏, 无法播放; 点击它查看原因";
  else if (!service->lastPlayed().empty())
    tip = "上次回放: " + service->lastPlayed();
  else
    tip = "点击一场战斗观看回放";
  setText(gameObject().child("t_replayTip"), tip);
}

void ReplayList::press(GameObject* button) {
  GameObject* row = button ? button->parent() : nullptr;
  if (!row || row->name().rfind("fight", 0) != 0) return;
  const size_t n = size_t(std::atoi(row->name().c_str() + 5));
  if (n >= fights_.size()) return;
  const KeptFight& k = fights_[n];
  if (!k.error.empty()) {
    ChannelUiShowTip(engine(), "回放已损坏: " + k.error);
    log::warn("ReplayList: " + k.error);
    return;
  }
  KeptFights* service = engine().service<KeptFights>();
  std::string error;
  if (!service || !service->play(k.file, error)) {
    ChannelUiShowTip(engine(), "无法播放回放: " + (service ? error : std::string("回放不可用")));
    log::warn("ReplayList: " + error);
  }
}

void ReplayList::reflect(TypeBuilder<ReplayList>&) {}

}  // namespace flail
