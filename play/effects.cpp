#include "play/effects.h"

EffectEnd object_effect(int, LevelRun&) { return EffectEnd::waits; }
void random_jump() {}
