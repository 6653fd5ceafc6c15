// The entries of the status panel that the level's result rewrites, and the legend's changes
// between levels.
#pragma once

void show_wins();
void show_losses();
void show_lives();
// "Score:" and the score at row 27, column 63, or as many columns further left as a long number
// form needs to end by column 80.
void show_score();
// The same over the entry of a higher score shown before, of which nothing is left standing.
void show_score_over(double shown_before);
// The hearts in hand under the score, in the current text colour.
void show_hearts_row();
// The command legend is blanked while the result is shown.
void clear_legend();
// All of the legend blanked but the end of its Quit, which the prompt's red Q completes.
void legend_quit_only();
