#pragma once

// Before each level of the current player: box size, tail length, time limit, hearts row and
// palette; the practice caption; and on every tenth level its challenge stage, once when due.
void set_up_level();
