#pragma once

// Reads the command line, chooses the backend and runs the program on it. The game's
// executable passes run_program; the tests' demo passes a small program of their own.
int launch(int argc, char** argv, void (*program)());
