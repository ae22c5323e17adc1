#include "tests/host/XWindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tessarine::host
{
struct XWindowCapture::Connection
{
    Display* display = XOpenDisplay (nullptr);

    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
};

namespace
{
// The component of a pixel under one of the visual's colour masks, scaled to 0..255.
juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    const auto maximum = mask >> shift;
    return static_cast<juce::uint8> (((pixel & mask) >> shift) * 255u / maximum);
}

void exposeTree (Display* display, Window window)
{
    XClearArea (display, window, 0, 0, 0, 0, True);

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
        exposeTree (display, children[i]);
    if (children != nullptr)
        XFree (children);
}

juce::Image toImage (XImage& ximage)
{
    juce::Image image (juce::Image::RGB, ximage.width, ximage.height, false);
    for (int y = 0; y < ximage.height; ++y)
        for (int x = 0; x < ximage.width; ++x)
        {
            const auto pixel = XGetPixel (&ximage, x, y);
            image.setPixelAt (x, y, juce::Colour (channel (pixel, ximage.red_mask),
                                                  channel (pixel, ximage.green_mask),
                                                  channel (pixel, ximage.blue_mask)));
        }
    return image;
}
} // namespace

XWindowCapture::XWindowCapture (unsigned long windowToRead)
    : connection (std::make_unique<Connection>()),
      window (windowToRead)
{
}

XWindowCapture::~XWindowCapture() = default;

void XWindowCapture::raise() const
{
    if (connection->display == nullptr || window == 0)
        return;
    XRaiseWindow (connection->display, window);
    exposeTree (connection->display, window);
    XFlush (connection->display);
}

juce::Image XWindowCapture::capture() const
{
    auto* display = connection->display;
    if (display == nullptr || window == 0)
        return {};

    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};

    const auto width = static_cast<unsigned int> (attributes.width);
    const auto height = static_cast<unsigned int> (attributes.height);
    auto* ximage = XGetImage (display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (ximage == nullptr)
        return {};

    auto image = toImage (*ximage);
    XDestroyImage (ximage);
    return image;
}
} // namespace tessarine::host
