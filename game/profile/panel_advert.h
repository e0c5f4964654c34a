#pragma once
// What a reward panel asks of the advert facade: a claimed daily panel opens the "mini_video"
// native advert. The facade (SdkController, game/services) sits above the profile, so it hands
// the profile its answer when the game's components are registered; before that, a claim opens
// no advert.
namespace flail::profile {

using DailyPanelAdvert = void (*)();
// The advert a claimed daily panel opens; nullptr takes it away.
void setDailyPanelAdvert(DailyPanelAdvert open);
// Opens it (nothing while none is set).
void openDailyPanelAdvert();

}  // namespace flail::profile
