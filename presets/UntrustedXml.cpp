/*
 * Checks XML text strictly before the framework parses it, and answers a refusal with a null
 * pointer. The file and block readers strip what surrounds the text, a byte-order mark or an
 * 8-byte header, and everything ends in the byte-based parseUntrustedXml. That function cuts the
 * text at its first zero byte, checks the encoding, runs MarkupCheck and only then builds
 * elements. MarkupCheck scans once from front to back; its methods share a read position and a
 * stack of open tag names, and the first failure ends the check.
 */
#include "presets/UntrustedXml.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace morwendal
{
namespace
{
constexpr juce::uint32 kXmlBlockMagic = 0x21324356;

bool isValidUtf8 (std::string_view text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = (unsigned char) text[i];
        // The lead byte decides the sequence length, 0xE2 giving 3 for instance. 0xC0 and 0xC1
        // could only begin overlong forms, and leads above 0xF4 lie past the last code point, so
        // they get 0, as does a stray continuation byte.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // Each following byte must have the bit pattern 10xxxxxx.
        for (size_t k = 1; k < length; ++k)
            if (((unsigned char) text[i + k] & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

bool isXmlSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isAsciiLetter (char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit (char c) { return c >= '0' && c <= '9'; }
// Names are ASCII only: a byte of 0x80 or above cannot begin or continue one, so a tag with an
// accented letter is refused.
bool isNameStart (char c) { return isAsciiLetter (c) || c == '_' || c == ':'; }
bool isNameChar (char c) { return isNameStart (c) || isAsciiDigit (c) || c == '-' || c == '.'; }

// Checks that the text is a well-formed document of the subset described in the header. It keeps
// the open elements on a stack of its own instead of recursing.
class MarkupCheck
{
public:
    explicit MarkupCheck (std::string_view textToCheck) : text (textToCheck) {}

    bool passes()
    {
        skipSpace();
        // The whitespace test keeps "<?xml-stylesheet" from passing as the declaration; it goes on
        // to startTag, which refuses the question mark.
        if (startsWith ("<?xml") && position + 5 < text.size() && isXmlSpace (text[position + 5]) && ! skipPast ("?>"))
            return false;
        if (! skipMisc() || ! startTag())
            return false;

        // A self-closing root leaves the stack empty, so the loop is skipped. Inside it the longer
        // prefixes are tried before the plain '<', because startTag would refuse their second
        // character. A DOCTYPE or processing instruction does end up there and fails for that
        // reason.
        while (! open.empty())
        {
            if (atEnd())
                return false;

            bool ok = true;
            if (startsWith ("</"))
                ok = endTag();
            else if (startsWith ("<!--"))
                ok = skipPast ("-->");
            else if (startsWith ("<![CDATA["))
                ok = skipPast ("]]>");
            else if (peek() == '<')
                ok = startTag();
            else if (peek() == '&')
                ok = reference();
            else
                ++position;

            if (! ok)
                return false;
        }
        // A second root element or stray text after the first leaves the position short of the
        // end.
        return skipMisc() && atEnd();
    }

private:
    bool atEnd() const { return position >= text.size(); }
    // The text has been cut at its first zero byte, so '\0' can only mean the end.
    char peek (size_t ahead = 0) const { return position + ahead < text.size() ? text[position + ahead] : '\0'; }
    // The position moves only over characters already seen and so never passes the end, where
    // substr would throw.
    bool startsWith (std::string_view prefix) const { return text.substr (position).substr (0, prefix.size()) == prefix; }

    bool skipSpace()
    {
        const auto start = position;
        while (! atEnd() && isXmlSpace (text[position]))
            ++position;
        return position != start;
    }

    bool skipPast (std::string_view terminator)
    {
        const auto found = text.find (terminator, position);
        if (found == std::string_view::npos)
            return false;
        position = found + terminator.size();
        return true;
    }

    // Whitespace and comments, before and after the root element.
    bool skipMisc()
    {
        for (;;)
        {
            skipSpace();
            if (! startsWith ("<!--"))
                return true;
            if (! skipPast ("-->"))
                return false;
        }
    }

    bool name (std::string_view& result)
    {
        const auto start = position;
        if (! isNameStart (peek()))
            return false;
        while (isNameChar (peek()))
            ++position;
        result = text.substr (start, position - start);
        return true;
    }

    // Reads one start tag and pushes its name on the stack, unless the tag closes itself and so
    // needs no end tag.
    bool startTag()
    {
        std::string_view tag;
        if (peek() != '<')
            return false;
        ++position;
        if (! name (tag))
            return false;

        std::vector<std::string_view> attributes;
        for (;;)
        {
            // Remembered because an attribute must be set apart by whitespace: in a="1"b="2" the
            // second one is refused.
            const auto spaced = skipSpace();
            if (startsWith ("/>"))
            {
                position += 2;
                return true;
            }
            if (peek() == '>')
            {
                ++position;
                open.push_back (tag);
                // With the limit of 64, the 65th element open at once is pushed and then fails the
                // check.
                return (int) open.size() <= kMaximumXmlNesting;
            }
            std::string_view attributeName;
            if (! spaced || ! attribute (attributeName))
                return false;

            // An attribute given twice would be read one way here and written back another.
            if (std::find (attributes.begin(), attributes.end(), attributeName) != attributes.end())
                return false;
            attributes.push_back (attributeName);
        }
    }

    bool attribute (std::string_view& attributeName)
    {
        if (! name (attributeName))
            return false;
        skipSpace();
        if (peek() != '=')
            return false;
        ++position;
        skipSpace();

        const auto quote = peek();
        if (quote != '"' && quote != '\'')
            return false;
        ++position;

        // Only the quote that opened the value closes it; the other kind is ordinary text. A raw
        // '<' or the end of the text refuses the value.
        for (;;)
        {
            const auto c = peek();
            if (atEnd() || c == '<')
                return false;
            if (c == quote)
            {
                ++position;
                return true;
            }
            if (c == '&')
            {
                if (! reference())
                    return false;
            }
            else
            {
                ++position;
            }
        }
    }

    bool endTag()
    {
        position += 2;
        std::string_view tag;
        // The caller's loop runs only while an element is open, so back() has something to return.
        // The name must match the innermost element: "<a><b></a>" fails.
        if (! name (tag) || tag != open.back())
            return false;
        skipSpace();
        if (peek() != '>')
            return false;
        ++position;
        open.pop_back();
        return true;
    }

    // The five predefined entities or a character reference to a legal character.
    bool reference()
    {
        ++position;
        for (const std::string_view predefined : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        {
            if (startsWith (predefined))
            {
                position += predefined.size();
                return true;
            }
        }

        if (peek() != '#')
            return false;
        ++position;

        // Only a lower-case x marks hexadecimal; an upper-case one fails below as a bad digit.
        const bool hex = peek() == 'x';
        if (hex)
            ++position;

        juce::uint32 code = 0;
        int digits = 0;
        for (; peek() != ';'; ++position, ++digits)
        {
            const auto value = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) peek());
            // The digit limits keep the code within 32 bits: at most 0xFFFFFF or 9,999,999. The
            // end of the text reads as '\0', which is no digit, so an unfinished reference stops
            // here as well.
            if (value < 0 || (! hex && value > 9) || digits >= (hex ? 6 : 7))
                return false;
            // For "&#x41;" the code goes from 4 to 4 * 16 + 1 = 65.
            code = code * (hex ? 16u : 10u) + (juce::uint32) value;
        }
        ++position;

        // Refuses "&#;", which has no digits, code zero, values past the last code point and the
        // surrogate range.
        return digits > 0 && code != 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    }

    std::string_view text;
    size_t position = 0;
    // The names are views into the checked text, which must therefore outlive this object.
    std::vector<std::string_view> open;
};
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const char* utf8, size_t numBytes)
{
    if (utf8 == nullptr)
        return {};

    // Like the framework's strings, the text ends at its first zero byte.
    std::string_view text (utf8, numBytes);
    // Without a zero byte find returns npos, and substr keeps the whole text.
    text = text.substr (0, text.find ('\0'));

    if (! isValidUtf8 (text) || ! MarkupCheck (text).passes())
        return {};

    // Parsed from the text alone, so the document can name no other file.
    juce::XmlDocument document (juce::String::fromUTF8 (text.data(), (int) text.size()));
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    return parseUntrustedXml (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> readUntrustedXmlFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return {};

    const auto* data = static_cast<const unsigned char*> (bytes.getData());
    const auto size = bytes.getSize();

    // UTF-16 with a byte-order mark is converted by the framework; the result is checked like
    // any other text.
    if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF)))
        return parseUntrustedXml (juce::String::createStringFromData (data, (int) size));

    // The UTF-8 mark has to go, because the markup check accepts nothing but whitespace, a
    // declaration or a comment ahead of the root tag.
    const size_t skip = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
    return parseUntrustedXml (reinterpret_cast<const char*> (data) + skip, size - skip);
}

std::unique_ptr<juce::XmlElement> readUntrustedXmlBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != kXmlBlockMagic)
        return {};

    // Read as signed, so a stored length above 0x7FFFFFFF turns negative and is refused with zero.
    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return {};

    // A block of 108 bytes that claims 500 bytes of text is read for the 100 that follow the
    // header.
    return parseUntrustedXml (bytes + 8, (size_t) juce::jmin (sizeInBytes - 8, length));
}
} // namespace morwendal
