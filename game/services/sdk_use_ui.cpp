/*
 * Keeps one persistent UI component per engine, reached through a slot stored as an engine
 * service, and runs the back key, exit panel and tips through it. Awake claims the slot or removes
 * its own object. Update turns a back press into either the publisher's exit dialog or the game's
 * panel, whose buttons come back through OnExitPanelClick. SetexitPanelEnable keeps the pause and
 * the open flag together, and screenPressed and screenHeld read that flag to withhold taps.
 * creatShowTips adds to a list that LateUpdate prunes.
 */
#include "game/services/sdk_use_ui.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/store/prefs.h"
#include "engine/ui/components.h"
#include "game/bridge/managers.h"
#include "game/profile/keys.h"
#include "game/services/sdk_controller.h"

namespace flail {

namespace {

// Which SDKUseUI is the instance, one per engine.
struct ChannelUiSlot {
  Ref<SDKUseUI> instance;
};

// Creates the slot on first use. Instance() and exitPanelTakesTaps look the service up directly
// instead, so merely asking for the UI never creates a slot.
ChannelUiSlot& slot(Engine& engine) {
  if (ChannelUiSlot* s = engine.service<ChannelUiSlot>()) return *s;
  auto s = std::make_shared<ChannelUiSlot>();
  engine.setService<ChannelUiSlot>(s);
  return *s;
}

bool inEditor(Engine& engine) {
  Platform* p = Platform::of(engine);
  return p && p->isEditor();
}

std::string setting(Engine& engine, const char* key) {
  Settings* s = engine.service<Settings>();
  return s ? s->getString(key) : "";
}

constexpr double kTipSeconds = 1.0;

}  // namespace

SDKUseUI* SDKUseUI::Instance() {
  Engine* e = Engine::current();
  if (!e) return nullptr;
  ChannelUiSlot* s = e->service<ChannelUiSlot>();
  return s ? s->instance.get() : nullptr;
}

// Without a current engine the publisher is not asked; the empty answer makes the channel
// comparisons below false.
std::string SDKUseUI::Channel() {
  if (!Engine::current()) return "";
  Zn::CoreManager* core = Zn::CoreManager::Instance();
  return core ? core->GetChannel() : "";
}

bool SDKUseUI::IsCommonChannel() {
  Engine* e = Engine::current();
  if (e && inEditor(*e)) return true;
  return Channel() == "common";
}

// These two have no editor override, unlike IsCommonChannel: the publisher's channel decides there
// as well.
bool SDKUseUI::IsCommonVivo() { return Channel() == "vivo"; }
bool SDKUseUI::IsCommonOppo() { return Channel() == "oppo"; }

bool SDKUseUI::IsTest() {
  Engine* e = Engine::current();
  if (!e) return false;
  if (inEditor(*e)) return true;
  Zn::CoreManager* core = Zn::CoreManager::Instance();
  if (!core) return false;
  // A blank setting never matches: a build without test identifiers has no test project.
  std::string prjid = core->GetPrjid();
  if (!prjid.empty())
    for (const char* key : {"testPrjid1", "testPrjid2", "testPrjid3"})
      if (prjid == setting(*e, key)) return true;
  // The same guard as for the project identifiers: two blank strings would otherwise compare equal
  // and report a test build.
  std::string testChannel = setting(*e, "testChannel");
  return !testChannel.empty() && core->GetChannel() == testChannel;
}

void SDKUseUI::Awake() {
  // Like "ADS", the channel UI stays unique: a second one (a scene that carries it loaded again)
  // goes at once, or one back press would open two exit panels.
  if (SDKUseUI* live = slot(engine()).instance.get(); live && live != this && !live->gameObject().removing()) {
    // Removal is deferred, so this flag keeps Update from answering a back press in the meantime.
    // An instance that is itself being removed does not count as live above, and the new one takes
    // over the slot.
    duplicate_ = true;
    engine().destroy(&gameObject());
    return;
  }
  slot(engine()).instance = this;
  // Written once, when the instance claims the slot. A duplicate has already returned and leaves
  // the value alone.
  SdkController::isCommon() = IsCommonChannel();
  engine().dontDestroyOnLoad(&gameObject());
}

void SDKUseUI::Update() {
  if (duplicate_) return;
  Input* input = Input::of(engine());
  if (!input || !input->backPressed()) return;
  // The publisher's dialog comes first. On that path the time scale and exitOpen_ stay untouched,
  // so the game's own panel state is not involved.
  if (Zn::PayManager* pay = Zn::PayManager::Instance(); pay && pay->IsSupportExit()) {
    pay->OpenExitGame();
    return;
  }
  SetexitPanelEnable(true);
  SdkController::creatAd("exit_game");
}

// Opening saves the time scale and sets it to 0; closing puts the saved value back. Opened at 0.5,
// a second call with true sees 0 but keeps 0.5, and closing restores 0.5. Closing a panel that is
// not open leaves the scale as it is.
void SDKUseUI::SetexitPanelEnable(bool isActive) {
  float& scale = engine().time().timeScale;
  if (isActive) {
    // A second back press while the panel shows must not take its 0 for the game's own scale.
    if (!exitOpen_) scaleBeforeExit_ = scale;
    exitOpen_ = true;
    scale = 0;
  } else if (exitOpen_) {
    exitOpen_ = false;
    scale = scaleBeforeExit_;
  }
  if (GameObject* panel = panelExit.get())
    panel->setActive(isActive);
  else
    log::error("SDKUseUI on \"" + gameObject().path() + "\": panelExit is not set");
  SdkController::creatYsAD(isActive);
  Prefs* prefs = engine().service<Prefs>();
  // The argument is the inverse of isActive: opening the panel passes false and closing it passes
  // true, and only while the saved page type is 1.
  if (prefs && prefs->getInt(keys::kPageType) == 1) SdkController::OpenYsAdWhenRead(!isActive);
}

void SDKUseUI::OnExitPanelClick(bool isExit) {
  // Exiting does not close the panel, so the game stays paused and its screens get no taps while
  // the application goes down.
  if (isExit) {
    if (Zn::ToolManager* tool = Zn::ToolManager::Instance()) tool->ApplicationExit();
    return;
  }
  SetexitPanelEnable(false);
}

void SDKUseUI::openVivoEmailPanel(bool isopen) {
  GameObject* panel = vivoEmail.get();
  if (!panel) {
    log::error("SDKUseUI on \"" + gameObject().path() + "\": vivoEmail is not set");
    return;
  }
  panel->setActive(isopen);
  if (panel->children().empty()) {
    log::error("feedback panel \"" + panel->path() + "\" has no child holding \"vivo\" and \"oppo\"");
    return;
  }
  GameObject* details = panel->children().front();
  // Closing uses an empty channel, and isopen is tested again below, so both children are hidden.
  // Opening on "oppo" hides "vivo" and shows "oppo"; on a channel that is neither, both stay
  // hidden.
  std::string channel = isopen ? Channel() : "";
  for (const char* name : {"vivo", "oppo"}) {
    GameObject* o = details->child(name);
    if (!o) {
      log::error("feedback panel \"" + details->path() + "\" has no child \"" + name + "\"");
      continue;
    }
    o->setActive(isopen && channel == name);
  }
}

void SDKUseUI::creatShowTips(const std::string& tips) {
  GameObject* tpl = showTipsPref.get();
  if (!tpl) {
    log::error("tip \"" + tips + "\" not shown: SDKUseUI on \"" + gameObject().path() + "\" has no showTipsPref");
    return;
  }
  // The copy becomes a child of this object, so it survives scene loads along with it.
  GameObject* tip = engine().instantiate(tpl, &gameObject());
  UiText* text = tip->children().empty() ? nullptr : tip->children().front()->getComponent<UiText>();
  if (text)
    text->text = tips;
  else
    log::error("tip template \"" + showTipsPref.name + "\": its first child has no UiText for \"" + tips + "\"");
  // Recorded even when the text could not be set, so that LateUpdate still removes the copy on
  // time.
  tips_.push_back({tip, engine().time().unscaledTime});
}

void SDKUseUI::LateUpdate() {
  // Tips count real time: they also go away while the game is paused.
  double now = engine().time().unscaledTime;
  // The list is rebuilt in its old order, which keeps shownTips oldest first. Entries whose object
  // has already gone are dropped along with the expired ones.
  std::vector<Tip> keep;
  for (Tip& t : tips_) {
    GameObject* o = t.object.get();
    if (!o) continue;
    // The small tolerance absorbs rounding in the subtraction: an age of 0.9999999999 counts as a
    // full second instead of lasting another frame.
    if (now - t.shownAt >= kTipSeconds - 1e-9)
      engine().destroy(o);
    else
      keep.push_back(t);
  }
  tips_ = std::move(keep);
}

namespace {

// Only the game's own panel blocks taps; the publisher's dialog does not set this flag. With no
// slot or no instance nothing is blocked.
bool exitPanelTakesTaps(Engine& engine) {
  ChannelUiSlot* s = engine.service<ChannelUiSlot>();
  SDKUseUI* ui = s ? s->instance.get() : nullptr;
  return ui && ui->exitPanelOpen();
}

}  // namespace

bool screenPressed(Engine& engine) {
  Input* in = Input::of(engine);
  return in && in->pointerDown() && !exitPanelTakesTaps(engine);
}

bool screenHeld(Engine& engine) {
  Input* in = Input::of(engine);
  return in && in->pointerHeld() && !exitPanelTakesTaps(engine);
}

std::vector<GameObject*> SDKUseUI::shownTips() const {
  std::vector<GameObject*> out;
  // A tip can be marked for removal from elsewhere while its entry is still in the list, so such
  // objects are left out here.
  for (const Tip& t : tips_)
    if (GameObject* o = t.object.get(); o && !o->removing()) out.push_back(o);
  return out;
}

void SDKUseUI::reflect(TypeBuilder<SDKUseUI>& t) {
  t.FLAIL_FIELD(realTrans);
  t.FLAIL_FIELD(content);
  // The names and numbers are written out by hand and must stay in step with GameTypeEnum.
  t.enumField("gameType", &SDKUseUI::gameType,
              {{"None", 0}, {"Gaming", 1}, {"Pause", 2}, {"Success", 3}, {"Fail", 4}});
  t.FLAIL_FIELD(panelExit);
  t.FLAIL_FIELD(showTipsPref);
  t.FLAIL_FIELD(vivoEmail);
  t.FLAIL_MESSAGE(SetexitPanelEnable);
  t.FLAIL_MESSAGE(OnExitPanelClick);
  t.FLAIL_MESSAGE(openVivoEmailPanel);
  t.FLAIL_MESSAGE(creatShowTips);
}

}  // namespace flail
