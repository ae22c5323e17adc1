#include "presets/UntrustedXml.h"

namespace morwendal
{
namespace
{
constexpr juce::uint32 kXmlBlockMagic = 0x21324356;

bool startsWithIgnoringCase (juce::String::CharPointerType text, const char* prefix)
{
    for (; *prefix != 0; ++prefix)
        if (juce::CharacterFunctions::toLowerCase (text.getAndAdvance()) != (juce::juce_wchar) *prefix)
            return false;
    return true;
}

// A quick scan of the markup: refuses a DOCTYPE and elements nested beyond the limit. It counts
// "<name" as opening and "</" and "/>" as closing; anything it miscounts can only make it more
// lenient, except markup-like text inside comments, which none of our documents have in depth.
bool isAcceptableMarkup (const juce::String& text)
{
    int depth = 0;
    juce::juce_wchar previous = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto here = p;
        const auto c = p.getAndAdvance();

        if (c == '<')
        {
            const auto next = *p;
            if (next == '!' && startsWithIgnoringCase (here, "<!doctype"))
                return false;
            if (next == '/')
                --depth;
            else if (next != '!' && next != '?' && ++depth > kMaximumXmlNesting)
                return false;
        }
        else if (c == '>' && previous == '/')
        {
            --depth;
        }

        previous = c;
    }
    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    if (! isAcceptableMarkup (text))
        return {};

    // Parsed from the text alone, so the document can name no other file.
    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> readUntrustedXmlFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};
    return parseUntrustedXml (file.loadFileAsString());
}

std::unique_ptr<juce::XmlElement> readUntrustedXmlBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != kXmlBlockMagic)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return {};

    // The text is copied with zeros behind it, so that decoding a multi-byte sequence cut off at
    // the end of the host's data never reads past it.
    const auto textBytes = (size_t) juce::jmin (sizeInBytes - 8, length);
    juce::MemoryBlock text (textBytes + 4, true);
    text.copyFrom (bytes + 8, 0, textBytes);
    return parseUntrustedXml (juce::String::fromUTF8 (static_cast<const char*> (text.getData()), (int) textBytes));
}
} // namespace morwendal
