/*
 * Stands between a VST3 host and the framework's component: it answers for the same interfaces and
 * forwards their calls, so that it can step in at two places. process cuts a 32-bit block longer
 * than the prepared maximum into pieces the framework accepts, using the limit that
 * setupProcessing stored. setState lets a state chunk through only once its trailer has been
 * checked. The constructor looks up the framework's interfaces once, queryInterface offers only
 * those that were found, and the destructor releases them.
 */
#include "engine/vst3/Vst3BlockSplittingComponent.h"

#include "engine/vst3/Vst3StateChunk.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

namespace
{
// Compares the bytes, since array parameters decay to pointers and == would compare addresses. The
// size comes from the type TUID, not from a parameter, for the same reason.
bool sameId (const TUID a, const TUID b)
{
    return std::memcmp (a, b, sizeof (TUID)) == 0;
}

// Returns the object's interface for iid, or null when it has none. By the VST3 convention a
// pointer obtained this way carries its own reference, which releaseIfSet gives back in the
// destructor.
template <typename Interface>
Interface* query (FUnknown* object, const TUID iid)
{
    void* result = nullptr;
    return object->queryInterface (iid, &result) == kResultOk ? static_cast<Interface*> (result) : nullptr;
}

template <typename Interface>
void releaseIfSet (Interface*& object)
{
    if (object != nullptr)
        object->release();
    object = nullptr;
}
} // namespace

// Takes over the caller's reference to frameworkComponent: no addRef is made here, yet the
// destructor releases it. The pointer must not be null, as each query calls through it. The
// looked-up interfaces may come back null.
Vst3BlockSplittingComponent::Vst3BlockSplittingComponent (Vst::IComponent* frameworkComponent)
    : component (frameworkComponent),
      processor (query<Vst::IAudioProcessor> (frameworkComponent, Vst::IAudioProcessor_iid)),
      unitInfo (query<Vst::IUnitInfo> (frameworkComponent, Vst::IUnitInfo_iid)),
      connectionPoint (query<Vst::IConnectionPoint> (frameworkComponent, Vst::IConnectionPoint_iid)),
      contextRequirements (query<Vst::IProcessContextRequirements> (frameworkComponent, Vst::IProcessContextRequirements_iid))
{
}

// Releases in the reverse order of the constructor, so the component itself goes last, after the
// interfaces obtained from it.
Vst3BlockSplittingComponent::~Vst3BlockSplittingComponent()
{
    releaseIfSet (contextRequirements);
    releaseIfSet (connectionPoint);
    releaseIfSet (unitInfo);
    releaseIfSet (processor);
    releaseIfSet (component);
}

// Offers an interface here only when the framework's component has it too. The forwarding methods
// count on this: they call through processor, unitInfo, connectionPoint and contextRequirements
// without testing them.
tresult PLUGIN_API Vst3BlockSplittingComponent::queryInterface (const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;

    void* answer = nullptr;
    // FUnknown is a base of several of the inherited interfaces, so a direct cast to it would be
    // ambiguous. Going through IComponent also gives every FUnknown request the same address,
    // which callers may compare for identity. Each branch casts to its own interface because the
    // bases sit at different addresses within the object.
    if (sameId (iid, FUnknown_iid) || sameId (iid, IPluginBase_iid) || sameId (iid, Vst::IComponent_iid))
        answer = static_cast<Vst::IComponent*> (this);
    else if (sameId (iid, Vst::IAudioProcessor_iid) && processor != nullptr)
        answer = static_cast<Vst::IAudioProcessor*> (this);
    else if (sameId (iid, Vst::IUnitInfo_iid) && unitInfo != nullptr)
        answer = static_cast<Vst::IUnitInfo*> (this);
    else if (sameId (iid, Vst::IConnectionPoint_iid) && connectionPoint != nullptr)
        answer = static_cast<Vst::IConnectionPoint*> (this);
    else if (sameId (iid, Vst::IProcessContextRequirements_iid) && contextRequirements != nullptr)
        answer = static_cast<Vst::IProcessContextRequirements*> (this);
    else
        // The framework's own interfaces, through which its controller finds this component.
        return component->queryInterface (iid, obj);

    // The reference belongs to the caller, who gives it back with release. The fallback above does
    // not reach this line, so this object's count stays unchanged there.
    addRef();
    *obj = answer;
    return kResultOk;
}

uint32 PLUGIN_API Vst3BlockSplittingComponent::addRef()
{
    return ++refCount;
}

uint32 PLUGIN_API Vst3BlockSplittingComponent::release()
{
    // Kept in a local, because refCount is gone once the object has deleted itself.
    const auto remaining = --refCount;
    if (remaining == 0)
        delete this;
    return remaining;
}

//==============================================================================
tresult PLUGIN_API Vst3BlockSplittingComponent::initialize (FUnknown* context) { return component->initialize (context); }
// Leaves the references to the framework's interfaces in place; they last until the destructor.
tresult PLUGIN_API Vst3BlockSplittingComponent::terminate() { return component->terminate(); }
tresult PLUGIN_API Vst3BlockSplittingComponent::getControllerClassId (TUID classId) { return component->getControllerClassId (classId); }
tresult PLUGIN_API Vst3BlockSplittingComponent::setIoMode (Vst::IoMode mode) { return component->setIoMode (mode); }

int32 PLUGIN_API Vst3BlockSplittingComponent::getBusCount (Vst::MediaType type, Vst::BusDirection dir)
{
    return component->getBusCount (type, dir);
}

tresult PLUGIN_API Vst3BlockSplittingComponent::getBusInfo (Vst::MediaType type, Vst::BusDirection dir, int32 index, Vst::BusInfo& bus)
{
    return component->getBusInfo (type, dir, index, bus);
}

tresult PLUGIN_API Vst3BlockSplittingComponent::getRoutingInfo (Vst::RoutingInfo& inInfo, Vst::RoutingInfo& outInfo)
{
    return component->getRoutingInfo (inInfo, outInfo);
}

tresult PLUGIN_API Vst3BlockSplittingComponent::activateBus (Vst::MediaType type, Vst::BusDirection dir, int32 index, TBool state)
{
    return component->activateBus (type, dir, index, state);
}

tresult PLUGIN_API Vst3BlockSplittingComponent::setActive (TBool state) { return component->setActive (state); }
tresult PLUGIN_API Vst3BlockSplittingComponent::setState (IBStream* state)
{
    if (state == nullptr)
        return kInvalidArgument;

    // A chunk with a damaged framework trailer would make the framework read outside it; such a
    // chunk is refused whole and the instance stays as it was.
    Vst3StateChunk chunk (*state);
    if (! chunk.hasIntactTrailer())
        return kResultFalse;
    // The framework reads from the chunk instead of the host's stream. The chunk lives on this
    // stack frame, so it is valid only during the call.
    return component->setState (&chunk);
}
// Saving writes straight to the host's stream; only loading goes through Vst3StateChunk.
tresult PLUGIN_API Vst3BlockSplittingComponent::getState (IBStream* state) { return component->getState (state); }

//==============================================================================
tresult PLUGIN_API Vst3BlockSplittingComponent::setBusArrangements (Vst::SpeakerArrangement* inputs, int32 numIns,
                                                                     Vst::SpeakerArrangement* outputs, int32 numOuts)
{
    return processor->setBusArrangements (inputs, numIns, outputs, numOuts);
}

tresult PLUGIN_API Vst3BlockSplittingComponent::getBusArrangement (Vst::BusDirection dir, int32 index, Vst::SpeakerArrangement& arr)
{
    return processor->getBusArrangement (dir, index, arr);
}

tresult PLUGIN_API Vst3BlockSplittingComponent::canProcessSampleSize (int32 symbolicSampleSize)
{
    return processor->canProcessSampleSize (symbolicSampleSize);
}

// Cutting blocks adds no latency of its own, as all pieces of a block run within the same process
// call.
uint32 PLUGIN_API Vst3BlockSplittingComponent::getLatencySamples() { return processor->getLatencySamples(); }

tresult PLUGIN_API Vst3BlockSplittingComponent::setupProcessing (Vst::ProcessSetup& setup)
{
    const auto result = processor->setupProcessing (setup);
    // Stored only on success, so after a refused setup process still cuts by the size the
    // framework last accepted.
    if (result == kResultOk)
        maxSamplesPerBlock = setup.maxSamplesPerBlock;
    return result;
}

tresult PLUGIN_API Vst3BlockSplittingComponent::setProcessing (TBool state) { return processor->setProcessing (state); }
uint32 PLUGIN_API Vst3BlockSplittingComponent::getTailSamples() { return processor->getTailSamples(); }

tresult PLUGIN_API Vst3BlockSplittingComponent::process (Vst::ProcessData& data)
{
    // Read once, so that one limit holds for the whole block even if setupProcessing stores
    // another meanwhile.
    const auto limit = maxSamplesPerBlock.load();
    const bool hasAudio = data.numInputs > 0 || data.numOutputs > 0;
    // Blocks within the limit, blocks without buses and blocks that are not 32-bit go on
    // untouched; pieces are cut from channelBuffers32 alone.
    if (data.numSamples <= limit || ! hasAudio || data.symbolicSampleSize != Vst::kSample32)
        return processor->process (data);

    // Without a usable preparation, or with more buses than a piece holds, there is nothing safe
    // to hand on: the block stays silent.
    if (limit <= 0 || ! fitsPieces (data.inputs, data.numInputs) || ! fitsPieces (data.outputs, data.numOutputs))
    {
        clearOutputs (data);
        return kResultOk;
    }

    // Here limit is at least 1, which the loop over the pieces needs in order to advance, and the
    // buses and channels fit the fixed arrays.
    return processInPieces (data, limit);
}

// Checks what pointAtPiece relies on: counts within the fixed arrays, and no null array where
// entries are expected. A null array with a count of 0 passes, and so does a single null channel,
// which pointAtPiece handles itself.
bool Vst3BlockSplittingComponent::fitsPieces (const Vst::AudioBusBuffers* buses, int32 numBuses)
{
    if (numBuses > kMaxBuses || (numBuses > 0 && buses == nullptr))
        return false;
    for (int32 bus = 0; bus < numBuses; ++bus)
        if (buses[bus].numChannels > kMaxChannels || (buses[bus].numChannels > 0 && buses[bus].channelBuffers32 == nullptr))
            return false;
    return true;
}

// Describes the same buses starting offset samples later, without copying audio: at offset 512
// each channel pointer moves on by 512 floats. The buses must have passed fitsPieces.
void Vst3BlockSplittingComponent::pointAtPiece (PieceBuses& piece, const Vst::AudioBusBuffers* buses, int32 numBuses, int32 offset)
{
    for (int32 bus = 0; bus < numBuses; ++bus)
    {
        // Copies the channel count and silence flags too, so each piece starts with the flags the
        // host set.
        piece.buses[(size_t) bus] = buses[bus];
        for (int32 channel = 0; channel < buses[bus].numChannels; ++channel)
        {
            // A null channel must stay null; adding the offset would turn it into an invalid
            // pointer that no longer tests as null.
            auto* samples = buses[bus].channelBuffers32[channel];
            piece.channels[(size_t) bus][(size_t) channel] = samples != nullptr ? samples + offset : nullptr;
        }
        // Only the copy is redirected, so the host's own pointer array stays as it was.
        piece.buses[(size_t) bus].channelBuffers32 = piece.channels[(size_t) bus].data();
    }
}

// Also runs on blocks that fitsPieces refused, so it tests every pointer level itself. It fills
// the whole block and leaves the silence flags alone.
void Vst3BlockSplittingComponent::clearOutputs (Vst::ProcessData& data)
{
    for (int32 bus = 0; bus < data.numOutputs && data.outputs != nullptr; ++bus)
        for (int32 channel = 0; channel < data.outputs[bus].numChannels && data.outputs[bus].channelBuffers32 != nullptr; ++channel)
            if (auto* samples = data.outputs[bus].channelBuffers32[channel])
                std::fill (samples, samples + data.numSamples, 0.0f);
}

// Each piece sees the block's buffers from its own start. Parameter changes and events go with
// the first piece (the processor reads its parameters once per block anyway), the changes the
// plug-in reports back with the last, and the transport position moves on with every piece.
tresult Vst3BlockSplittingComponent::processInPieces (Vst::ProcessData& data, int32 limit)
{
    Vst::ProcessContext pieceContext {};
    // Fields not replaced in the loop, such as the process mode, reach every piece as the host set
    // them.
    Vst::ProcessData piece = data;
    tresult result = kResultOk;
    uint64 silentInEveryPiece[kMaxBuses];
    // All bits set is the neutral start for the AND that gathers the flags.
    std::fill (std::begin (silentInEveryPiece), std::end (silentInEveryPiece), ~(uint64) 0);

    // With 1200 samples and a limit of 512, the pieces start at 0, 512 and 1024 and hold 512, 512
    // and 176 samples. process comes here only for blocks above the limit, so there are at least
    // two pieces and none is both first and last.
    for (int32 start = 0; start < data.numSamples; start += limit)
    {
        const bool first = start == 0;
        piece.numSamples = std::min (limit, data.numSamples - start);
        const bool last = start + piece.numSamples >= data.numSamples;

        pointAtPiece (pieceInputs, data.inputs, data.numInputs, start);
        pointAtPiece (pieceOutputs, data.outputs, data.numOutputs, start);
        piece.inputs = data.numInputs > 0 ? pieceInputs.buses.data() : data.inputs;
        piece.outputs = data.numOutputs > 0 ? pieceOutputs.buses.data() : data.outputs;

        // Handing the same lists to later pieces would apply their changes and play their events
        // again with each one.
        piece.inputParameterChanges = first ? data.inputParameterChanges : nullptr;
        piece.inputEvents = first ? data.inputEvents : nullptr;
        piece.outputParameterChanges = last ? data.outputParameterChanges : nullptr;
        piece.outputEvents = last ? data.outputEvents : nullptr;

        if (data.processContext != nullptr)
        {
            // Copied afresh from the host's context each time, because start counts from the
            // beginning of the block; adding it to an already moved position would count earlier
            // pieces twice.
            pieceContext = *data.processContext;
            pieceContext.projectTimeSamples += start;
            pieceContext.continousTimeSamples += start;
            constexpr auto musicalTime = Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kProjectTimeMusicValid;
            // The musical position counts quarter notes and can move only when both it and the
            // tempo are valid. At 120 BPM and 48 kHz, a start of 24000 adds 24000 / 48000 * 120 /
            // 60 = 1 quarter note.
            if ((pieceContext.state & musicalTime) == musicalTime && pieceContext.sampleRate > 0.0)
                pieceContext.projectTimeMusic += start / pieceContext.sampleRate * pieceContext.tempo / 60.0;
            piece.processContext = &pieceContext;
        }

        const auto pieceResult = processor->process (piece);
        // A failing piece does not stop the later ones; the block returns the last failure.
        if (pieceResult != kResultOk)
            result = pieceResult;

        // One bit per channel: a channel is silent over the block only if every piece reports it
        // so. Flags of 3 and then 1 leave 1, channel 0 alone.
        for (int32 bus = 0; bus < data.numOutputs; ++bus)
            silentInEveryPiece[bus] &= pieceOutputs.buses[(size_t) bus].silenceFlags;
    }

    // Written only after the loop, since pointAtPiece copies the host's flags into every piece and
    // an earlier write would leak into the next one.
    for (int32 bus = 0; bus < data.numOutputs; ++bus)
        data.outputs[bus].silenceFlags = silentInEveryPiece[bus];
    return result;
}

//==============================================================================
int32 PLUGIN_API Vst3BlockSplittingComponent::getUnitCount() { return unitInfo->getUnitCount(); }

tresult PLUGIN_API Vst3BlockSplittingComponent::getUnitInfo (int32 unitIndex, Vst::UnitInfo& info)
{
    // As in the other unit calls, unitInfo needs no test, because queryInterface withholds
    // IUnitInfo when it is null.
    return unitInfo->getUnitInfo (unitIndex, info);
}

int32 PLUGIN_API Vst3BlockSplittingComponent::getProgramListCount() { return unitInfo->getProgramListCount(); }

tresult PLUGIN_API Vst3BlockSplittingComponent::getProgramListInfo (int32 listIndex, Vst::ProgramListInfo& info)
{
    return unitInfo->getProgramListInfo (listIndex, info);
}

tresult PLUGIN_API Vst3BlockSplittingComponent::getProgramName (Vst::ProgramListID listId, int32 programIndex, Vst::String128 name)
{
    return unitInfo->getProgramName (listId, programIndex, name);
}

tresult PLUGIN_API Vst3BlockSplittingComponent::getProgramInfo (Vst::ProgramListID listId, int32 programIndex,
                                                                Vst::CString attributeId, Vst::String128 attributeValue)
{
    return unitInfo->getProgramInfo (listId, programIndex, attributeId, attributeValue);
}

tresult PLUGIN_API Vst3BlockSplittingComponent::hasProgramPitchNames (Vst::ProgramListID listId, int32 programIndex)
{
    return unitInfo->hasProgramPitchNames (listId, programIndex);
}

tresult PLUGIN_API Vst3BlockSplittingComponent::getProgramPitchName (Vst::ProgramListID listId, int32 programIndex,
                                                                     int16 midiPitch, Vst::String128 name)
{
    return unitInfo->getProgramPitchName (listId, programIndex, midiPitch, name);
}

Vst::UnitID PLUGIN_API Vst3BlockSplittingComponent::getSelectedUnit() { return unitInfo->getSelectedUnit(); }
tresult PLUGIN_API Vst3BlockSplittingComponent::selectUnit (Vst::UnitID unitId) { return unitInfo->selectUnit (unitId); }

tresult PLUGIN_API Vst3BlockSplittingComponent::getUnitByBus (Vst::MediaType type, Vst::BusDirection dir, int32 busIndex,
                                                              int32 channel, Vst::UnitID& unitId)
{
    return unitInfo->getUnitByBus (type, dir, busIndex, channel, unitId);
}

tresult PLUGIN_API Vst3BlockSplittingComponent::setUnitProgramData (int32 listOrUnitId, int32 programIndex, IBStream* data)
{
    return unitInfo->setUnitProgramData (listOrUnitId, programIndex, data);
}

//==============================================================================
tresult PLUGIN_API Vst3BlockSplittingComponent::connect (Vst::IConnectionPoint* other) { return connectionPoint->connect (other); }
tresult PLUGIN_API Vst3BlockSplittingComponent::disconnect (Vst::IConnectionPoint* other) { return connectionPoint->disconnect (other); }
tresult PLUGIN_API Vst3BlockSplittingComponent::notify (Vst::IMessage* message) { return connectionPoint->notify (message); }

uint32 PLUGIN_API Vst3BlockSplittingComponent::getProcessContextRequirements()
{
    // Reached through an interface that is offered only when contextRequirements was found. The
    // answer is the framework's own, as splitting reads the context only if the host supplies one.
    return contextRequirements->getProcessContextRequirements();
}
