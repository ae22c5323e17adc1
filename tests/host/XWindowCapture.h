#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Reads what the X server holds of a window, child windows included: for a plug-in editor those
// are the module's own windows, which the host's component tree cannot paint.
namespace tessarine::host
{
class XWindowCapture
{
public:
    // Opens its own connection to the X server for reading the window.
    explicit XWindowCapture (unsigned long window);
    ~XWindowCapture();

    XWindowCapture (const XWindowCapture&) = delete;
    XWindowCapture& operator= (const XWindowCapture&) = delete;

    // Whether the window is mapped and shown: the server has made it part of the screen.
    bool isViewable() const;

    // The window's own pixels, child windows included, as an RGB image; an invalid image when
    // the window cannot be read. The first call has the server keep the window in a pixmap of
    // its own (the Composite extension) and asks the owners of the window and of the windows
    // inside it to paint them again: from then on what is read is what they painted, never
    // another window lying over this one on the screen.
    juce::Image capture() const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
    unsigned long window;
};
} // namespace tessarine::host
