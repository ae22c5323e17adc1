#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reading XML that comes from outside the plug-in: preset files and the host's state chunk.
//
// The framework's reader is lenient, and its recovery from malformed input can loop forever or
// read past the end of the text; it also follows a DOCTYPE to other files and recurses once per
// nesting level. So the text is checked first: valid UTF-8, well-formed with unique attributes,
// no DOCTYPE, no processing instruction but the XML declaration, only the predefined and numeric
// character references, elements nested at most kMaximumXmlNesting deep. Everything the plug-in
// writes passes; anything else is refused as text that does not parse.
namespace morwendal
{
// Our documents nest three levels.
constexpr int kMaximumXmlNesting = 64;

// The document element of UTF-8 text (up to its first zero byte, if any), or nothing.
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const char* utf8, size_t numBytes);
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

// The document element of a file (UTF-8, or UTF-16 with a byte-order mark); nothing for a
// missing or unreadable file.
std::unique_ptr<juce::XmlElement> readUntrustedXmlFile (const juce::File& file);

// The element in a block of the framework's binary form for XML (magic, 32-bit length, UTF-8
// text): only when the block is longer than 8 bytes, starts with the magic and has a length above
// 0; the text is limited to the bytes present.
std::unique_ptr<juce::XmlElement> readUntrustedXmlBlock (const void* data, int sizeInBytes);
} // namespace morwendal
