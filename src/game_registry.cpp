// The game's component types, registered in one list so that the order is plain: a base before
// the types that inherit its fields. Each registration lives beside the class it registers.
#include "game_registry.h"

#include "ads/ads_calling_script.h"
#include "ads/mob_ads_network.h"
#include "ads/my_rewarded_video.h"
#include "flow/exit_pop_up.h"
#include "flow/go_to_next_scene_script.h"
#include "flow/loading_scene.h"
#include "flow/made_shoes.h"
#include "flow/main_menu.h"
#include "flow/reveal_burst.h"
#include "flow/scene_failure_notice.h"
#include "flow/screen_fader.h"
#include "heel/heel_decoration_manager.h"
#include "heel/heel_mini_game_manager.h"
#include "heel/heel_sole_manager.h"
#include "heel/heel_vamp.h"
#include "heel/knit_hit_sparkle.h"
#include "platform/engine_types.h"
#include "services/choice_marks.h"
#include "services/drag.h"
#include "services/sounds.h"
#include "services/station.h"
#include "services/trace_and_cut.h"
#include "sneaker/animation_handler.h"
#include "sneaker/attach_sole.h"
#include "sneaker/gives_way.h"
#include "sneaker/jogger_decoration_manager.h"
#include "sneaker/jogger_manager.h"
#include "sneaker/jogger_mini_game_manager.h"
#include "sneaker/jogger_uper_joint_manager.h"
#include "sneaker/next_mark_cue.h"
#include "sneaker/uper_making_manager.h"

namespace game {

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterEngineTypes();
    // Flow.
    RegisterScreenFader();
    RegisterGoToNextSceneScript();
    RegisterLoadingScene();
    RegisterMainMenu();
    RegisterExitPopUp();
    RegisterRevealBurst();
    RegisterSceneFailureNotice();
    RegisterMadeShoes();
    // Shared services; the station frame before the stations.
    RegisterSounds();
    RegisterStationManager();
    RegisterDrag();
    RegisterChoiceMarks();
    RegisterTraceAndCutStation();
    // Sneaker line.
    RegisterJoggerManager();
    RegisterAnimationHandler();
    RegisterJoggerUperJointManager();
    RegisterAttachSole();
    RegisterNextMarkCue();
    RegisterJoggerMiniGameManager();
    RegisterGivesWay();
    RegisterJoggerDecorationManager();
    RegisterUperMakingManager();
    // Heel line.
    RegisterHeelSoleManager();
    RegisterHeelVamp();
    RegisterHeelMiniGameManager();
    RegisterKnitHitSparkle();
    RegisterHeelDecorationManager();
    // Ads and rewards.
    RegisterMobAdsNetwork();
    RegisterMyRewardedVideo();
    RegisterAdsCallingScript();
}

}  // namespace game
