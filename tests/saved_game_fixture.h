// A saved games file for the tests that continue a saved game.
#pragma once

#include <string>

// One saved game, one player at level 10 with ten lives who has played no challenge stage.
inline std::string saved_at_level_ten() {
    std::string file = " 1 \r\nBefore the green\r\n 1 \r\n";
    for (int field = 1; field <= 30; ++field) {
        const char* value = field == 1    ? " 10 "
                            : field == 4  ? " 10 "
                            : field == 6  ? " 2000 "
                            : field == 25 ? " 5 "
                            : field == 26 ? " 4.5 "
                            : field == 27 ? " 8 "
                            : field == 28 ? " 50 "
                                          : " 0 ";
        file += std::string(value) + "\r\n";
    }
    return file + " 1 \r\n";
}
