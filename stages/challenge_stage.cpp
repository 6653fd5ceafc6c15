#include "stages/challenge_stage.h"

// Until the challenge stages are built, a due stage is passed over.
void run_challenge_stage() {}
