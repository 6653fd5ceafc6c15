// A saved-games file for the tests of its changes.
#pragma once

#include <string>

// The file of `count` old games: game i is "Game i", one player on level i, sound on.
inline std::string old_games(int count) {
    std::string text = " " + std::to_string(count) + " \r\n";
    for (int i = 1; i <= count; ++i) {
        text += "Game " + std::to_string(i) + "\r\n 1 \r\n " + std::to_string(i) + " \r\n";
        for (int field = 2; field <= 30; ++field) text += " 0 \r\n";
        text += " 1 \r\n";
    }
    return text;
}
