#pragma once

// Eight-lane helpers of the AVX2 kernels, for units compiled with -mavx2 -mno-fma
// -ffp-contract=off only (elsewhere the intrinsics do not compile). Each lane takes the
// operations of the SSE2 and scalar code in the same order, so the results are the same bits.
#include <immintrin.h>

#define TESSARINE_KERNEL inline __attribute__ ((always_inline))

namespace avx2
{
constexpr int batch = 8;


TESSARINE_KERNEL __m256 hermite (__m256 ym1, __m256 y0, __m256 y1, __m256 y2, __m256 t) noexcept
{
    const __m256 half = _mm256_set1_ps (0.5f);
    const __m256 c1 = _mm256_mul_ps (half, _mm256_sub_ps (y1, ym1));
    const __m256 c2 = _mm256_add_ps (_mm256_sub_ps (_mm256_mul_ps (_mm256_set1_ps (2.0f), y1), _mm256_mul_ps (half, y2)),
                                     _mm256_sub_ps (ym1, _mm256_mul_ps (_mm256_set1_ps (2.5f), y0)));
    const __m256 c3 = _mm256_add_ps (_mm256_mul_ps (half, _mm256_sub_ps (y2, ym1)),
                                     _mm256_mul_ps (_mm256_set1_ps (1.5f), _mm256_sub_ps (y0, y1)));
    return _mm256_add_ps (_mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (c3, t), c2), t), c1), t), y0);
}

TESSARINE_KERNEL __m256 select (__m256 mask, __m256 ifSet, __m256 ifClear) noexcept
{
    return _mm256_blendv_ps (ifClear, ifSet, mask);
}

TESSARINE_KERNEL __m256 onlyWhere (__m256 mask, __m256 value) noexcept
{
    return _mm256_and_ps (mask, value);
}

// The four tap indexes i - 1 ... i + 2 of each lane, each brought into the buffer by one wrap as
// the scalar read does.
struct Taps
{
    __m256i index[4];
};

TESSARINE_KERNEL Taps wrappedTaps (__m256i whole, int size) noexcept
{
    const __m256i length = _mm256_set1_epi32 (size);
    const __m256i last = _mm256_set1_epi32 (size - 1);
    Taps taps;
    const __m256i before = _mm256_sub_epi32 (whole, _mm256_set1_epi32 (1));
    taps.index[0] = _mm256_add_epi32 (before, _mm256_and_si256 (_mm256_cmpgt_epi32 (_mm256_setzero_si256(), before), length));
    for (int tap = 1; tap < 4; ++tap)
    {
        const __m256i i = _mm256_add_epi32 (whole, _mm256_set1_epi32 (tap - 1));
        taps.index[tap] = _mm256_sub_epi32 (i, _mm256_and_si256 (_mm256_cmpgt_epi32 (i, last), length));
    }
    return taps;
}

// The four taps i - 1 ... i + 2 of eight lanes at any positions with 1 <= i <= size - 3, so that
// no tap wraps: one load of four per lane and a transpose.
TESSARINE_KERNEL void tapsSideBySide (const float* buffer, __m256i whole, __m256 (&y)[4]) noexcept
{
    alignas (32) int index[batch];
    _mm256_store_si256 (reinterpret_cast<__m256i*> (index), whole);
    const float* const before = buffer - 1;
    // Row r: the taps of lane r in the low half, of lane r + 4 in the high half.
    __m256 row[4];
    for (int r = 0; r < 4; ++r)
        row[r] = _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (before + index[r])),
                                       _mm_loadu_ps (before + index[r + 4]), 1);
    const __m256 low01 = _mm256_unpacklo_ps (row[0], row[1]), high01 = _mm256_unpackhi_ps (row[0], row[1]);
    const __m256 low23 = _mm256_unpacklo_ps (row[2], row[3]), high23 = _mm256_unpackhi_ps (row[2], row[3]);
    y[0] = _mm256_shuffle_ps (low01, low23, _MM_SHUFFLE (1, 0, 1, 0));
    y[1] = _mm256_shuffle_ps (low01, low23, _MM_SHUFFLE (3, 2, 3, 2));
    y[2] = _mm256_shuffle_ps (high01, high23, _MM_SHUFFLE (1, 0, 1, 0));
    y[3] = _mm256_shuffle_ps (high01, high23, _MM_SHUFFLE (3, 2, 3, 2));
}

// Whether some lane's taps wrap around the end of a buffer of `size` samples.
TESSARINE_KERNEL bool tapsWrap (__m256i whole, int size) noexcept
{
    const __m256i outside = _mm256_or_si256 (_mm256_cmpgt_epi32 (_mm256_set1_epi32 (1), whole),
                                             _mm256_cmpgt_epi32 (whole, _mm256_set1_epi32 (size - 3)));
    return _mm256_movemask_epi8 (outside) != 0;
}

// Hermite reads of a circular buffer at eight positions 0 <= position <= size that mostly
// follow eight consecutive write slots.
TESSARINE_KERNEL __m256 readEight (const float* buffer, int size, __m256 position) noexcept
{
    const __m256i whole = _mm256_cvttps_epi32 (position);
    const __m256 t = _mm256_sub_ps (position, _mm256_cvtepi32_ps (whole));

    // Mostly the read position moves on by one sample per frame, as the write position does, and
    // the taps of all eight lie side by side inside the buffer: four plain loads.
    const __m256i fromFirst = _mm256_sub_epi32 (whole, _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7));
    const int first = _mm256_cvtsi256_si32 (fromFirst);
    const bool inStep = _mm256_movemask_epi8 (_mm256_cmpeq_epi32 (fromFirst, _mm256_set1_epi32 (first))) == -1;
    if (inStep && first >= 1 && first + batch + 1 < size)
    {
        const float* taps = buffer + first - 1;
        return hermite (_mm256_loadu_ps (taps), _mm256_loadu_ps (taps + 1), _mm256_loadu_ps (taps + 2),
                        _mm256_loadu_ps (taps + 3), t);
    }

    // A gliding delay moves the read position faster or slower than that.
    __m256 y[4];
    if (! tapsWrap (whole, size))
    {
        tapsSideBySide (buffer, whole, y);
        return hermite (y[0], y[1], y[2], y[3], t);
    }

    const Taps taps = wrappedTaps (whole, size);
    for (int tap = 0; tap < 4; ++tap)
        y[tap] = _mm256_i32gather_ps (buffer, taps.index[tap], 4);
    return hermite (y[0], y[1], y[2], y[3], t);
}

// Writes eight consecutive samples from slot `first` on, wrapping at the end of the buffer.
TESSARINE_KERNEL void writeEight (float* buffer, int size, int first, __m256 samples) noexcept
{
    if (first + batch <= size)
    {
        _mm256_storeu_ps (buffer + first, samples);
        return;
    }
    float values[batch];
    _mm256_storeu_ps (values, samples);
    for (int k = 0; k < batch; ++k)
        buffer[(first + k) % size] = values[k];
}

TESSARINE_KERNEL int advance (int index, int steps, int size) noexcept
{
    index += steps;
    return index >= size ? index - size : index;
}

// The slots index + offset of the frames, wrapped into the buffer, as floats.
TESSARINE_KERNEL __m256 frameSlots (int index, float offset, __m256 length) noexcept
{
    const __m256 slot = _mm256_add_ps (_mm256_set1_ps (static_cast<float> (index) + offset),
                                       _mm256_setr_ps (0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f));
    return _mm256_sub_ps (slot, onlyWhere (_mm256_cmp_ps (slot, length, _CMP_GE_OQ), length));
}
} // namespace avx2
