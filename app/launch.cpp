#include "app/launch.h"

int launch(int, char**, void (*program)()) {
    program();
    return 0;
}
