// The entries of the status panel that the level's result rewrites, and the legend's changes
// between levels.
#pragma once

void show_wins();
void show_losses();
void show_lives();
void show_score();
// The hearts in hand under the score, in the current text colour.
void show_hearts_row();
// The command legend is blanked while the result is shown.
void clear_legend();
// All of the legend blanked but the end of its Quit, which the prompt's red Q completes.
void legend_quit_only();
