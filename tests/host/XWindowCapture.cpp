#include "tests/host/XWindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace tessarine::host
{
struct XWindowCapture::Connection
{
    Display* display = XOpenDisplay (nullptr);
    Window redirected = 0;

    ~Connection()
    {
        if (display == nullptr)
            return;
        if (redirected != 0)
            XCompositeUnredirectWindow (display, redirected, CompositeRedirectAutomatic);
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

// A pixmap's image carries no colour masks of its own; they are the window's visual's.
juce::Image toImage (XImage& ximage, const Visual& visual)
{
    juce::Image image (juce::Image::RGB, ximage.width, ximage.height, false);
    for (int y = 0; y < ximage.height; ++y)
        for (int x = 0; x < ximage.width; ++x)
        {
            const auto pixel = XGetPixel (&ximage, x, y);
            image.setPixelAt (x, y, juce::Colour (channel (pixel, visual.red_mask),
                                                  channel (pixel, visual.green_mask),
                                                  channel (pixel, visual.blue_mask)));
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

bool XWindowCapture::isViewable() const
{
    XWindowAttributes attributes {};
    return connection->display != nullptr && window != 0
        && readViewable (connection->display, window, attributes);
}

juce::Image XWindowCapture::capture() const
{
    auto* display = connection->display;
    XWindowAttributes attributes {};
    if (display == nullptr || window == 0 || ! readViewable (display, window, attributes))
        return {};

    if (connection->redirected == 0)
    {
        int eventBase = 0, errorBase = 0;
        if (! XCompositeQueryExtension (display, &eventBase, &errorBase))
            return {};
        // The server fills the new pixmap from the screen, where another window may lie over
        // this one: everything in it is painted again.
        XCompositeRedirectWindow (display, window, CompositeRedirectAutomatic);
        connection->redirected = window;
        exposeTree (display, window);
        XSync (display, False);
    }

    // Named afresh each time: the server replaces the pixmap when the window is resized or
    // mapped again.
    const auto pixmap = XCompositeNameWindowPixmap (display, window);
    XSync (display, False);
    auto* ximage = XGetImage (display, pixmap, 0, 0, static_cast<unsigned int> (attributes.width),
                              static_cast<unsigned int> (attributes.height), AllPlanes, ZPixmap);
    XFreePixmap (display, pixmap);
    if (ximage == nullptr)
        return {};

    auto image = toImage (*ximage, *attributes.visual);
    XDestroyImage (ximage);
    return image;
}
} // namespace tessarine::host
