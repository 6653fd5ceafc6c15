/*
 * Hands demo_program to launch, whose result becomes the exit code.
 */
#include "app/launch.h"

void demo_program();

int main(int argc, char** argv) {
    return launch(argc, argv, demo_program);
}
