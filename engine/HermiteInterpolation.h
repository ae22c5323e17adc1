#pragma once

// Four-point, third-order Hermite (Catmull-Rom) interpolation between y0 and y1 at 0 <= t < 1,
// with the outer neighbours ym1 and y2. At t = 0 the result is exactly y0.
inline float hermiteInterpolate (float ym1, float y0, float y1, float y2, float t) noexcept
{
    const float c1 = 0.5f * (y1 - ym1);
    const float c2 = (2.0f * y1 - 0.5f * y2) + (ym1 - 2.5f * y0);
    const float c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
    return ((c3 * t + c2) * t + c1) * t + y0;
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
