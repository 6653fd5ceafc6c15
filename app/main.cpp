#include "app/launch.h"

static void placeholder() {}

int main(int argc, char** argv) {
    return launch(argc, argv, placeholder);
}
