// Feeds arbitrary bytes to the processor as the host's state block. A block that does not hold
// our element must change nothing; any block leaves the instance in a sane state.
#include "tests/presets/fuzz/FuzzSupport.h"

#include "presets/UntrustedXml.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace tessarine::fuzz;
    auto& instance = processor();
    const auto before = stateText();

    instance.setStateInformation (data, (int) size);

    const auto element = morwendal::readUntrustedXmlBlock (data, (int) size);
    if (element == nullptr || element->getTagName() != "Morwendal")
        require (stateText() == before, "a refused state block changed the state");
    requireSaneState();

    // What the instance now reports restores to the same state.
    juce::MemoryBlock saved;
    instance.getStateInformation (saved);
    const auto reported = stateText();
    instance.setStateInformation (saved.getData(), (int) saved.getSize());
    require (stateText() == reported, "the reported state does not restore to itself");
    return 0;
}
