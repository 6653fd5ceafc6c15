#pragma once

// The five pages of instructions, each ending with continue_prompt.
void show_instructions();
// The blinking prompt on row 29 that waits for any key and takes it.
void continue_prompt();
