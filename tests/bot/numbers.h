// The numbers of a bonus stage or a warp zone, told apart only by the colour each is printed in.
#pragma once

#include "observation.h"

#include <map>

// The number printed in each colour, from the cells that read as digits.
std::map<int, long> read_numbers(const TextGrid& grid, const Frame& frame);
