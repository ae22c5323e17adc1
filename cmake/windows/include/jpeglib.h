// JUCE includes <jpeglib.h> inside its own namespace and then names that namespace's `boolean`.
// libjpeg's Windows configuration leaves `boolean` to <windows.h> once that header has been read,
// so declare the same type here, where it lands in JUCE's namespace, before the real header.
#pragma once

typedef unsigned char boolean;

#include_next <jpeglib.h>
