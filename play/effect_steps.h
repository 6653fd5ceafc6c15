// The longer object effects, each in a file of its own.
#pragma once

// Brown circle: a new field at the same level; the time the drawing took is not charged.
void field_redraw();
// Orange shape: the tail ring's erase pointer skips ahead by 100 to 499 slots.
void tail_cut();
