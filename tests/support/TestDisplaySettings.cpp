/*
 * Serves desktop settings over the XSETTINGS protocol from a window of the calling program, and
 * finds out who serves them. SettingsBlock serialises the values, becomeManagerOfScreen puts them
 * on a window before it claims the screen's selection, and becomeSettingsManager repeats that
 * screen by screen. The mark on the same window is what settingsManagerIsOurs looks for later.
 * Window and selection go when the connection closes, so answerDesktopSettingsQuestions keeps its
 * connection in a static until exit.
 */
#include "tests/support/TestDisplaySettings.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
Display* settingsConnection = nullptr;

// Marks the settings window as one of these tests', so that only such a manager is ever stopped.
constexpr const char* testManagerMark = "_TESSARINE_TEST_SETTINGS";

Atom selectionFor (Display* display, int screen)
{
    const auto name = "_XSETTINGS_S" + std::to_string (screen);
    return XInternAtom (display, name.c_str(), False);
}

// The settings in the XSETTINGS wire format, least significant byte first.
class SettingsBlock
{
public:
    void addString (const std::string& name, const std::string& value)
    {
        addHeader (1, name);
        add32 (static_cast<std::uint32_t> (value.size()));
        addPadded (value);
    }

    void addInteger (const std::string& name, std::int32_t value)
    {
        addHeader (0, name);
        add32 (static_cast<std::uint32_t> (value));
    }

    std::vector<unsigned char> bytes() const
    {
        // The header is put in front only here, because the number of settings is known after the
        // last add.
        std::vector<unsigned char> all { LSBFirst, 0, 0, 0 };
        append32 (all, 0); // serial
        append32 (all, count);
        all.insert (all.end(), settings.begin(), settings.end());
        return all;
    }

private:
    static void append32 (std::vector<unsigned char>& to, std::uint32_t value)
    {
        // Shifting gives the same bytes on any host, matching the LSBFirst in the header: 1
        // becomes 1, 0, 0, 0.
        for (int shift = 0; shift < 32; shift += 8)
            to.push_back (static_cast<unsigned char> (value >> shift));
    }

    void add32 (std::uint32_t value) { append32 (settings, value); }

    void addPadded (const std::string& text)
    {
        settings.insert (settings.end(), text.begin(), text.end());
        // Rounds the whole block up to a multiple of four, which pads just this text because
        // everything before it ends on such a boundary, bar the four-byte start of a header.
        // "Net/ThemeName" has 13 bytes: 4 + 13 = 17 grows to 20.
        settings.resize ((settings.size() + 3) & ~std::size_t { 3 }, 0);
    }

    void addHeader (unsigned char type, const std::string& name)
    {
        settings.push_back (type);
        settings.push_back (0);
        // The length counts the name without its padding, in two bytes, low byte first.
        settings.push_back (static_cast<unsigned char> (name.size()));
        settings.push_back (static_cast<unsigned char> (name.size() >> 8));
        addPadded (name);
        add32 (0); // the serial of the setting's last change
        ++count;
    }

    std::vector<unsigned char> settings;
    std::uint32_t count = 0;
};

std::vector<unsigned char> defaultDesktopSettings()
{
    SettingsBlock block;
    block.addString ("Net/ThemeName", "Adwaita");
    block.addInteger ("Gdk/WindowScalingFactor", 1);
    return block.bytes();
}

bool becomeManagerOfScreen (Display* display, int screen, const std::vector<unsigned char>& settings)
{
    const auto root = RootWindow (display, screen);
    const auto window = XCreateSimpleWindow (display, root, 0, 0, 1, 1, 0, 0, 0);
    const auto settingsAtom = XInternAtom (display, "_XSETTINGS_SETTINGS", False);
    // Settings and mark are in place before the claim, so a client that finds the owner can read
    // them at once.
    XChangeProperty (display, window, settingsAtom, settingsAtom, 8, PropModeReplace,
                     settings.data(), static_cast<int> (settings.size()));
    // A property with no items still exists and has a type, which is all the mark needs.
    XChangeProperty (display, window, XInternAtom (display, testManagerMark, False), XA_CARDINAL, 32,
                     PropModeReplace, nullptr, 0);

    // Under a server grab nobody can take the selection between the look and the claim.
    const auto selection = selectionFor (display, screen);
    XGrabServer (display);
    const bool free = XGetSelectionOwner (display, selection) == None;
    if (free)
        XSetSelectionOwner (display, selection, window, CurrentTime);
    XUngrabServer (display);
    if (! free || XGetSelectionOwner (display, selection) != window)
        return false;

    // Settings clients that are already running wait for this announcement.
    XEvent announcement {};
    announcement.xclient.type = ClientMessage;
    announcement.xclient.window = root;
    announcement.xclient.message_type = XInternAtom (display, "MANAGER", False);
    announcement.xclient.format = 32;
    announcement.xclient.data.l[0] = CurrentTime;
    announcement.xclient.data.l[1] = static_cast<long> (selection);
    announcement.xclient.data.l[2] = static_cast<long> (window);
    XSendEvent (display, root, False, StructureNotifyMask, &announcement);
    // XSendEvent only queues the request; the round trip makes the server process it before this
    // returns.
    XSync (display, False);
    return true;
}
} // namespace

namespace tessarine::test
{
bool displayHasSettingsManager (Display* display)
{
    return XGetSelectionOwner (display, selectionFor (display, 0)) != None;
}

bool becomeSettingsManager (Display* display)
{
    const auto settings = defaultDesktopSettings();
    // Stops at the first screen that is taken. Screens claimed before it stay claimed until the
    // caller closes the connection.
    for (int screen = 0; screen < ScreenCount (display); ++screen)
        if (! becomeManagerOfScreen (display, screen, settings))
            return false;
    return true;
}

bool settingsManagerIsOurs (Display* display)
{
    const auto owner = XGetSelectionOwner (display, selectionFor (display, 0));
    // True means look up without creating: None says that the mark is unknown to this server, so
    // no window can carry it.
    const auto mark = XInternAtom (display, testManagerMark, True);
    if (owner == None || mark == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    // A length of zero asks for the type without the content. A window that lacks the property
    // also gives Success, but with type None, so both are tested below.
    const auto status = XGetWindowProperty (display, owner, mark, 0, 0, False,
                                            AnyPropertyType, &type, &format, &items, &remaining, &data);
    if (data != nullptr)
        XFree (data);
    return status == Success && type != None;
}

void answerDesktopSettingsQuestions()
{
    auto* connection = XOpenDisplay (nullptr);
    if (connection == nullptr)
        return;
    if (displayHasSettingsManager (connection) || ! becomeSettingsManager (connection))
    {
        XCloseDisplay (connection);
        return;
    }
    // Open until the program ends: the settings go with the connection.
    settingsConnection = connection;
    // std::atexit takes a function without arguments or captures, so the handler reaches the
    // connection through the static.
    std::atexit ([] { XCloseDisplay (settingsConnection); });
}
} // namespace tessarine::test
