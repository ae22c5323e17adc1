// XML from outside the plug-in: refused before the framework's reader can be led to other files
// or into unbounded recursion.
#include "presets/UntrustedXml.h"

#include "tests/presets/PresetTestFixture.h"

#include <cstring>

namespace
{
using namespace morwendal;
using tessarine::test::LabelOfCase;

// Repeats the start tag depth times and then the end tag as often, so nested (2) is one element a
// inside another.
juce::String nested (int depth, const juce::String& inner = {})
{
    return juce::String::repeatedString ("<a>", depth) + inner + juce::String::repeatedString ("</a>", depth);
}

struct Document
{
    const char* label;
    juce::String text;
    bool accepted;
};

class UntrustedDocument : public ::testing::TestWithParam<Document>
{
};

TEST_P (UntrustedDocument, IsParsedOrRefused)
{
    const auto& document = GetParam();
    EXPECT_EQ (parseUntrustedXml (document.text) != nullptr, document.accepted);
}

// The nesting rows pin the limit from both sides: kMaximumXmlNesting levels pass and one more
// fails, while a thousand siblings, three levels deep at most, pass because depth counts and not
// the number of elements. The reference rows do the same for Unicode, where 10FFFF is the last
// code point and 110000 lies one past it; zero and the surrogate D800 are not XML characters. An
// entity whose text refers to itself would never finish expanding.
INSTANTIATE_TEST_SUITE_P (
    Text,
    UntrustedDocument,
    ::testing::Values (
        Document { "Preset", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Morwendal product=\"Tessarine v2\">\r\n  <Parameters>\r\n    <PARAM id=\"Size\" value=\"3\"/>\r\n  </Parameters>\r\n</Morwendal>\r\n", true },
        Document { "CommentsAndSelfClosing", "<!-- a comment --><r><a/><b x=\"1\"/><c></c></r>", true },
        Document { "AtTheNestingLimit", nested (kMaximumXmlNesting), true },
        Document { "SiblingsDoNotAddUp", "<r>" + juce::String::repeatedString ("<a><b/></a>", 1000) + "</r>", true },
        Document { "BeyondTheNestingLimit", nested (kMaximumXmlNesting + 1), false },
        Document { "DeepEnoughToExhaustTheStack", nested (200000), false },
        Document { "UnclosedDeepNesting", juce::String::repeatedString ("<a>", 200000), false },
        Document { "Doctype", "<!DOCTYPE r><r/>", false },
        Document { "DoctypeInLowerCase", "<!doctype r><r/>", false },
        Document { "SelfExpandingEntity", "<!DOCTYPE r [<!ENTITY e \"<a>&e;</a>\">]><r>&e;</r>", false },
        Document { "CharacterReferences", "<r a=\"&#65;&#x42;&amp;&apos;\">&lt;&gt;&quot;&#x10FFFF;</r>", true },
        Document { "ZeroReference", "<r>&#0;</r>", false },
        Document { "SurrogateReference", "<r>&#xD800;</r>", false },
        Document { "ReferenceBeyondUnicode", "<r>&#x110000;</r>", false },
        Document { "UnterminatedHexReference", "<r>&#x", false },
        Document { "UndefinedEntity", "<r>&foo;</r>", false },
        Document { "ProcessingInstructionInContent", "<r><?pi x?></r>", false },
        Document { "MismatchedEndTag", "<r><a></b></r>", false },
        Document { "UnterminatedAttribute", "<Morwendal presetPath=\"", false },
        Document { "AttributeWithoutQuotes", "<r a=1/>", false },
        Document { "LessThanInAttribute", "<r a=\"<\"/>", false },
        Document { "DuplicateAttribute", "<r><PARAM id=\"Send\" id=\"Size\" value=\"30\"/></r>", false },
        Document { "TextAfterTheRoot", "<r/>junk", false },
        Document { "TwoRoots", "<r/><s/>", false },
        Document { "NotXml", "plain text", false },
        Document { "Empty", "", false }),
    LabelOfCase());

TEST (UntrustedXmlText, IsUtf8EndingAtTheFirstZeroByte)
{
    // sizeof gives 20 bytes: 10 of element, the zero, 8 of garbage and the literal's own
    // terminator. Were the text after the first zero read, it would be refused as junk behind the
    // root.
    const char text[] = "<r a=\"1\"/>\0<garbage";
    const auto xml = parseUntrustedXml (text, sizeof (text));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "r");

    // In order: bytes that never occur in UTF-8, a two-byte lead with no continuation, a
    // three-byte sequence missing its last byte, and a five-byte form that UTF-8 does not allow.
    for (const char* bytes : { "<r a=\"\xff\xfe\"/>", "<r a=\"\xc3\"/>", "<r a=\"\xe2\x82\"/>", "<r>\xf8\x88\x80\x80\x80</r>" })
        EXPECT_EQ (parseUntrustedXml (bytes, std::strlen (bytes)), nullptr) << bytes;
    // The 19 bytes are 6 up to the opening quote, characters of 2, 3 and 4 bytes, 3 closing bytes
    // and the literal's terminating zero.
    EXPECT_NE (parseUntrustedXml ("<r a=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5\"/>", 19), nullptr);
}

TEST (UntrustedXmlFile, ReadsUtf8AndUtf16WithByteOrderMarks)
{
    const auto folder = juce::File ("~/encodings");
    folder.createDirectory();
    const auto utf8 = folder.getChildFile ("utf8.mwx");
    utf8.replaceWithText ("<Morwendal product=\"Tessarine v2\"/>", false, true);
    const auto utf16 = folder.getChildFile ("utf16.mwx");
    // The second argument selects UTF-16. The reader is given only the file, so it has to tell the
    // encoding from the bytes.
    utf16.replaceWithText ("<Morwendal product=\"Tessarine v2\"/>", true, true);

    for (const auto& file : { utf8, utf16 })
    {
        const auto xml = readUntrustedXmlFile (file);
        ASSERT_NE (xml, nullptr) << file.getFileName();
        EXPECT_EQ (xml->getStringAttribute ("product"), "Tessarine v2");
    }
    folder.deleteRecursively();
}

TEST (UntrustedXmlFile, NamesNoOtherFile)
{
    const auto folder = juce::File ("~/entity-test");
    folder.createDirectory();
    const auto secret = folder.getChildFile ("secret.txt");
    secret.replaceWithText ("<PARAM id=\"Size\" value=\"99\"/>");
    const auto preset = folder.getChildFile ("Entity.mwx");
    preset.replaceWithText ("<!DOCTYPE Morwendal [<!ENTITY s SYSTEM \"" + secret.getFullPathName() + "\">]>"
                            "<Morwendal product=\"Tessarine v2\"><Parameters><PARAM id=\"Depth\" value=\"&s;\"/></Parameters></Morwendal>");

    // An expanded entity would put the text of secret.txt into the value attribute. The whole
    // document has to be refused, not just the reference.
    EXPECT_EQ (readUntrustedXmlFile (preset), nullptr);
    EXPECT_EQ (readUntrustedXmlFile (folder.getChildFile ("missing.mwx")), nullptr);
    EXPECT_EQ (readUntrustedXmlFile (folder), nullptr);
    folder.deleteRecursively();
}

// Writes two little-endian 32-bit integers, then the UTF-8 text without a terminating zero. The
// length is written as given, so a test can claim more or less than the text holds.
juce::MemoryBlock block (juce::uint32 magic, juce::uint32 length, const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt ((int) length);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return out.getMemoryBlock();
}

TEST (UntrustedXmlBlock, FollowsTheFrameworkLayout)
{
    const auto text = juce::String::fromUTF8 ("<Morwendal presetPath=\"\xc3\xa9\"/>");
    // Counts bytes, not characters: the accented letter takes two, which makes 28 for 27
    // characters.
    const auto length = (juce::uint32) text.getNumBytesAsUTF8();
    const juce::uint32 magic = 0x21324356;

    const auto read = [] (const juce::MemoryBlock& data) { return readUntrustedXmlBlock (data.getData(), (int) data.getSize()); };

    const auto whole = read (block (magic, length, text));
    ASSERT_NE (whole, nullptr);
    EXPECT_EQ (whole->getStringAttribute ("presetPath"), juce::String::fromUTF8 ("\xc3\xa9"));
    EXPECT_NE (read (block (magic, length + 1000, text)), nullptr) << "length beyond the data";
    EXPECT_EQ (read (block (magic, 0, text)), nullptr);
    // All ones, which is -1 as a signed int, is refused, while a length merely 1000 too large
    // still lets the bytes present be parsed.
    EXPECT_EQ (read (block (magic, 0xFFFFFFFFu, text)), nullptr);
    EXPECT_EQ (read (block (magic + 1, length, text)), nullptr);
    EXPECT_EQ (read (block (magic, 1, text)), nullptr) << "text cut short";
    EXPECT_EQ (readUntrustedXmlBlock (nullptr, 100), nullptr);

    auto eightBytes = block (magic, length, text);
    // Just the two header integers remain, though the length field still promises 28 bytes of
    // text.
    eightBytes.setSize (8);
    EXPECT_EQ (read (eightBytes), nullptr);

    // A multi-byte sequence cut off at the very end of the data.
    auto cut = block (magic, 3, "<a\xc3");
    EXPECT_EQ (read (cut), nullptr);
}
} // namespace
