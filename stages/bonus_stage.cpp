#include "stages/bonus_stage.h"

#include "game/state.h"

// Until the bonus stage is built, the bonus box leads on to the next level with no bonus.
void run_bonus_stage() {
    player().level += 1;
}
