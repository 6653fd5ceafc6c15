/*
 * Hands the command line and run_program to launch, whose result becomes the exit status.
 */
#include "app/launch.h"
#include "flow/main_loop.h"

int main(int argc, char** argv) {
    return launch(argc, argv, run_program);
}
