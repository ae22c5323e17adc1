// Compiled with -mavx2 -mno-fma -ffp-contract=off, so that every lane gives the bits of
// SineLfo's own table read.
#include "engine/dsp/SineLfoAvx2.h"

#include "engine/dsp/HermiteInterpolationAvx2.h"

namespace avx2
{
namespace
{
TESSARINE_KERNEL __m256 tableAt (const SineLfoAvx2::Table& table, __m256 phase) noexcept
{
    // The phase times 2 pi in double precision, rounded to float, then the table position.
    const __m256d twoPi = _mm256_set1_pd (6.283185307179586476925286766559);
    const __m128 low = _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_cvtps_pd (_mm256_castps256_ps128 (phase)), twoPi));
    const __m128 high = _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_cvtps_pd (_mm256_extractf128_ps (phase, 1)), twoPi));
    const __m256 position = _mm256_mul_ps (_mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1), _mm256_set1_ps (table.indexScale));

    const __m256i i = _mm256_min_epi32 (_mm256_cvttps_epi32 (position), _mm256_set1_epi32 (table.size - 2));
    const __m256 y0 = _mm256_i32gather_ps (table.sine, i, 4);
    const __m256 y1 = _mm256_i32gather_ps (table.sine + 1, i, 4);
    return _mm256_add_ps (y0, _mm256_mul_ps (_mm256_sub_ps (position, _mm256_cvtepi32_ps (i)), _mm256_sub_ps (y1, y0)));
}
} // namespace
} // namespace avx2

using namespace avx2;

void SineLfoAvx2::read (const Table& table, const float* phases, float* out, int numSamples) noexcept
{
    int k = 0;
    for (; k + batch <= numSamples; k += batch)
        _mm256_storeu_ps (out + k, tableAt (table, _mm256_loadu_ps (phases + k)));
    if (k == numSamples)
        return;

    // The last samples of the block are read as a full batch from a padded copy.
    float padded[batch] {}, values[batch];
    for (int n = k; n < numSamples; ++n)
        padded[n - k] = phases[n];
    _mm256_storeu_ps (values, tableAt (table, _mm256_loadu_ps (padded)));
    for (int n = k; n < numSamples; ++n)
        out[n] = values[n - k];
}
