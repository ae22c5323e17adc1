#pragma once

#include <emmintrin.h>
#include <xmmintrin.h>

// Four-point, third-order Hermite (Catmull-Rom) interpolation between y0 and y1 at 0 <= t < 1,
// with the outer neighbours ym1 and y2. At t = 0 the result is exactly y0.
inline float hermiteInterpolate (float ym1, float y0, float y1, float y2, float t) noexcept
{
    const float c1 = 0.5f * (y1 - ym1);
    const float c2 = (2.0f * y1 - 0.5f * y2) + (ym1 - 2.5f * y0);
    const float c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
    return ((c3 * t + c2) * t + c1) * t + y0;
}

// The same interpolation for four independent positions at once.
inline __m128 hermiteInterpolate (__m128 ym1, __m128 y0, __m128 y1, __m128 y2, __m128 t) noexcept
{
    const __m128 half = _mm_set1_ps (0.5f);
    const __m128 c1 = _mm_mul_ps (half, _mm_sub_ps (y1, ym1));
    const __m128 c2 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (_mm_set1_ps (2.0f), y1), _mm_mul_ps (half, y2)),
                                  _mm_sub_ps (ym1, _mm_mul_ps (_mm_set1_ps (2.5f), y0)));
    const __m128 c3 = _mm_add_ps (_mm_mul_ps (half, _mm_sub_ps (y2, ym1)), _mm_mul_ps (_mm_set1_ps (1.5f), _mm_sub_ps (y0, y1)));
    return _mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (c3, t), c2), t), c1), t), y0);
}

// Reads a circular buffer of `size` floats at the fractional position 0 <= position <= size,
// bringing each of the four tap indexes into the buffer with one wrap.
inline float hermiteReadCircular (const float* buffer, int size, float position) noexcept
{
    const int i = static_cast<int> (position);
    const float t = position - static_cast<float> (i);

    int im1 = i - 1;
    if (im1 < 0)
        im1 += size;
    int i0 = i;
    if (i0 >= size)
        i0 -= size;
    int i1 = i + 1;
    if (i1 >= size)
        i1 -= size;
    int i2 = i + 2;
    if (i2 >= size)
        i2 -= size;

    return hermiteInterpolate (buffer[im1], buffer[i0], buffer[i1], buffer[i2], t);
}

// hermiteReadFourBuffers near the ends of the buffers, where the taps wrap: rare, and kept out of
// line so that the common path stays small enough to inline everywhere.
[[gnu::noinline, gnu::cold]] inline __m128 hermiteReadFourBuffersWrapping (const float* const* buffers, int size,
                                                                          __m128i whole, __m128 t) noexcept
{
    alignas (16) int index[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (index), whole);
    auto tap = [&] (int offset)
    {
        float value[4];
        for (int lane = 0; lane < 4; ++lane)
        {
            int i = index[lane] + offset;
            i = i < 0 ? i + size : (i >= size ? i - size : i);
            value[lane] = buffers[lane][i];
        }
        return _mm_setr_ps (value[0], value[1], value[2], value[3]);
    };
    return hermiteInterpolate (tap (-1), tap (0), tap (1), tap (2), t);
}

// hermiteReadCircular in four buffers of the same size, at one position each (0 <= position
// <= size), one per lane. Always inlined: a link-time-optimised module otherwise keeps it out of
// line in the reverb's per-sample loop.
[[gnu::always_inline]] inline __m128 hermiteReadFourBuffers (const float* const* buffers, int size, __m128 position) noexcept
{
    const __m128i whole = _mm_cvttps_epi32 (position);
    const __m128 t = _mm_sub_ps (position, _mm_cvtepi32_ps (whole));

    // Away from the ends of the buffer the taps i - 1 ... i + 2 lie side by side: one load per
    // lane, then a transpose gives one tap of every lane per register.
    const __m128i outside = _mm_or_si128 (_mm_cmplt_epi32 (whole, _mm_set1_epi32 (1)),
                                          _mm_cmpgt_epi32 (whole, _mm_set1_epi32 (size - 3)));
    if (__builtin_expect (_mm_movemask_epi8 (outside) != 0, 0))
        return hermiteReadFourBuffersWrapping (buffers, size, whole, t);

    alignas (16) int index[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (index), whole);
    __m128 ym1 = _mm_loadu_ps (buffers[0] + index[0] - 1);
    __m128 y0 = _mm_loadu_ps (buffers[1] + index[1] - 1);
    __m128 y1 = _mm_loadu_ps (buffers[2] + index[2] - 1);
    __m128 y2 = _mm_loadu_ps (buffers[3] + index[3] - 1);
    _MM_TRANSPOSE4_PS (ym1, y0, y1, y2);
    return hermiteInterpolate (ym1, y0, y1, y2, t);
}

// hermiteReadCircular at four positions of one buffer (each 0 <= position <= size), one per lane.
inline __m128 hermiteReadFour (const float* buffer, int size, __m128 position) noexcept
{
    const float* const buffers[4] = { buffer, buffer, buffer, buffer };
    return hermiteReadFourBuffers (buffers, size, position);
}
