// The Russian text switch: chosen by the system language, into a UI text or a world-space text,
// with "*" as line breaks.
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/render/components.h"
#include "engine/ui/components.h"
#include "game/presentation/translate_languages.h"
#include "presentation_fixture.h"

namespace flail::test {
namespace {

TEST_F(PresentationTest, RussianTextReplacesTheTextOnlyOnARussianDevice) {
  struct Case {
    const char* language;
    bool canvass;
    std::string rus;
    std::string expected;
  };
  const Case cases[] = {
      {"ru_RU.UTF-8", false, "Бей*сильнее", "Бей\nсильнее"},
      {"ru", true, "Бей*сильнее", "Бей\nсильнее"},
      {"ru", false, "**", "\n\n"},
      {"en_US.UTF-8", false, "Бей*сильнее", "Hit harder"},
      {"zh_CN.UTF-8", true, "Бей*сильнее", "Hit harder"},
      {"C", false, "Бей", "Hit harder"},
      {"ru", false, "", "Hit harder"},  // nothing to switch to: the text stays
  };
  Platform* platform = Platform::of(engine());
  ASSERT_NE(platform, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + (c.canvass ? " ui" : " world"));
    PlatformSettings s = platform->settings();
    s.language = c.language;
    platform->setSettings(s);
    GameObject* o = make("t_tip");
    auto* world = o->addComponent<TextMesh>();
    auto* ui = o->addComponent<UiText>();
    world->text = ui->text = "Hit harder";
    auto* tr = o->addComponent<translateLanguages>();
    tr->rus = c.rus;
    tr->canvass = c.canvass;
    frames(1);
    EXPECT_EQ(c.canvass ? ui->text : world->text, c.expected);
    EXPECT_EQ(c.canvass ? world->text : ui->text, "Hit harder");  // the other kind is left alone
    engine().destroy(o);
  }
}

TEST_F(PresentationTest, RussianTextWithoutItsKindOfTextIsReported) {
  PlatformSettings s = Platform::of(engine())->settings();
  s.language = "ru";
  Platform::of(engine())->setSettings(s);
  GameObject* o = make("t_tip");
  o->addComponent<TextMesh>()->text = "Hit harder";
  auto* tr = o->addComponent<translateLanguages>();
  tr->rus = "Бей";
  tr->canvass = true;  // asks for a UI text the object does not have
  log::drain();
  frames(1);
  EXPECT_EQ(o->getComponent<TextMesh>()->text, "Hit harder");
  bool reported = false;
  for (auto& l : log::drain())
    if (l.level == log::Level::Warning && l.text.find("t_tip") != std::string::npos &&
        l.text.find("UiText") != std::string::npos)
      reported = true;
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace flail::test
