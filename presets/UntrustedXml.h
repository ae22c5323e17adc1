#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reading XML that comes from outside the plug-in: preset files and the host's state chunk.
//
// The framework's reader follows a document's DOCTYPE to other files (external entities), and it
// recurses once per nesting level, both through elements and through entities that expand to
// elements, so a small crafted or corrupted document can make it read any file or exhaust the
// stack. Nothing we write has a DOCTYPE or nests more than a few levels, so such documents are
// refused before the framework parses them.
namespace morwendal
{
// Elements nested deeper than this are refused; our documents nest three levels.
constexpr int kMaximumXmlNesting = 64;

// The document element of the text, or nothing when the text is no XML or is refused.
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

// The document element of a file's text; nothing for a missing or unreadable file.
std::unique_ptr<juce::XmlElement> readUntrustedXmlFile (const juce::File& file);

// The element in a block of the framework's binary form for XML (magic, 32-bit length, UTF-8
// text): only when the block is longer than 8 bytes, starts with the magic and has a length above
// 0; the text is limited to the bytes present.
std::unique_ptr<juce::XmlElement> readUntrustedXmlBlock (const void* data, int sizeInBytes);
} // namespace morwendal
