#include "field/field.h"
#include "game/state.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "play/effect_steps.h"
#include "play/level_run.h"

// The status rows under the field are left as they are. The time limit, the turns, the step
// delay and any time won from blue boxes carry over to the new field.
void field_redraw() {
    state.redraw_start = clock_seconds();
    set_view(1, 1, 639, 396);
    clear_screen();
    reset_view();
    build_field();
    clear_tail();
    state.tail_head = 0;
    state.tail_end = 1;
    state.redraw_time = clock_seconds() - state.redraw_start;
    state.level_start += state.redraw_time;
}
