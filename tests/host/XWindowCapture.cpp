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

// Reads the window's attributes; true when it is mapped and shown.
bool readViewable (Display* display, Window window, XWindowAttributes& attributes)
{
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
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

bool XWindowCapture::isViewable() const
{
    XWindowAttributes attributes {};
    return connection->display != nullptr && window != 0
        && readViewable (connection->display, window, attributes);
}

bool XWindowCapture::isCovered() const
{
    auto* display = connection->display;
    XWindowAttributes own {};
    if (display == nullptr || window == 0 || ! readViewable (display, window, own))
        return false;

    // Without a window manager the top-level windows are the root's children, listed from the
    // bottom of the stack to the top.
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return false;

    const juce::Rectangle<int> area (own.x, own.y, own.width, own.height);
    bool above = false, covered = false;
    for (unsigned int i = 0; i < count && ! covered; ++i)
    {
        XWindowAttributes other {};
        if (children[i] == window)
            above = true;
        else if (above && readViewable (display, children[i], other))
            covered = area.intersects (juce::Rectangle<int> (other.x, other.y, other.width, other.height));
    }
    if (children != nullptr)
        XFree (children);
    return covered;
}

juce::Image XWindowCapture::capture() const
{
    auto* display = connection->display;
    XWindowAttributes attributes {};
    if (display == nullptr || window == 0 || ! readViewable (display, window, attributes))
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
