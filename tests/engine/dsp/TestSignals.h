#pragma once

#include <cstddef>
#include <vector>

// Test signals for the engine's tests, free of the framework so the signal-processing tests can
// use them too.
namespace tessarine::test
{
std::vector<float> impulse (size_t length, size_t at = 0);

// Uniform noise in [-amplitude, amplitude) from a fixed linear congruential sequence, the same
// on every machine.
std::vector<float> whiteNoise (size_t length, float amplitude, unsigned seed = 1u);

double energy (const std::vector<float>& signal, size_t begin, size_t end);
} // namespace tessarine::test
