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

    // Puts the window above all others on the display (tests running in parallel may open
    // windows of their own there) and asks the owners of it and of all windows inside it to
    // paint them again.
    void raise() const;

    // Whether the window is mapped and shown: the server has made it part of the screen.
    bool isViewable() const;

    // Whether a shown window stacked above it overlaps it, hiding part of what it shows.
    bool isCovered() const;

    // The window's pixels as the screen shows them, as an RGB image; an invalid image when the
    // window cannot be read.
    juce::Image capture() const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
    unsigned long window;
};
} // namespace tessarine::host
