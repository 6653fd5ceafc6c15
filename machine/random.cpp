/*
 * Keeps the 24-bit state of a congruential generator, shared by drawing, seeding, saving and
 * restoring.
 */
#include "machine/costs.h"
#include "machine/input.h"
#include "machine/machine.h"
#include "numbers/float_bits.h"

#include <cstdint>

namespace {

constexpr std::uint32_t mask24 = 0xFFFFFF;
std::uint32_t generator = 327680;

} // namespace

float random_unit() {
    charge(cost::random_draw);
    generator = (generator * 16598013u + 12820163u) & mask24;
    // A float holds 24 bits exactly, so even the largest state stays below 1.
    return static_cast<float>(generator) / 16777216.0f;
}

void seed_random(double t) {
    charge(cost::random_seed);
    const std::uint64_t bits = bits_of(t);
    const std::uint32_t mixed = ((bits >> 48) ^ (bits >> 32)) & 0xFFFF;
    // The low eight bits survive, so the same seed can give different numbers after different
    // draws.
    generator = (generator & 0xFF) | mixed << 8;
}

std::uint32_t random_state() {
    return generator;
}

void restore_random_state(std::uint32_t state) {
    generator = state & mask24;
}
