/*
 * Declares the object a host holds in place of the framework's audio component. The factory bridge
 * creates it with one reference, queries it for the interface the host asked for and then drops
 * its own reference, so the host's references decide how long it lives. Calls arrive through five
 * interfaces, and the private pointers are typed for the matching interfaces of the wrapped
 * object. setupProcessing has to come before process, because the block size it announces is the
 * limit by which later blocks are cut.
 */
#pragma once

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <array>
#include <atomic>

// Stands in front of the framework's audio component and hands every call on to it, except that
// a process call longer than the block size of the last setupProcessing is cut into pieces of at
// most that size. The framework's client copies each block into buffers of the prepared size,
// so a host that sends a longer block than it announced would otherwise write past them.
class Vst3BlockSplittingComponent final : public Steinberg::Vst::IComponent,
                                          public Steinberg::Vst::IAudioProcessor,
                                          public Steinberg::Vst::IUnitInfo,
                                          public Steinberg::Vst::IConnectionPoint,
                                          public Steinberg::Vst::IProcessContextRequirements
{
public:
    // Takes over the caller's reference to the framework's component.
    explicit Vst3BlockSplittingComponent (Steinberg::Vst::IComponent* frameworkComponent);

    // Each of the five bases brings its own FUnknown, so the object has several addresses and the
    // pointer handed out must be the one that belongs to the requested interface.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    // One override serves all five bases, so references taken through different interfaces land in
    // the same count.
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IPluginBase and IComponent
    Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;
    Steinberg::tresult PLUGIN_API getControllerClassId (Steinberg::TUID classId) override;
    Steinberg::tresult PLUGIN_API setIoMode (Steinberg::Vst::IoMode mode) override;
    Steinberg::int32 PLUGIN_API getBusCount (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
    Steinberg::tresult PLUGIN_API getBusInfo (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                              Steinberg::int32 index, Steinberg::Vst::BusInfo& bus) override;
    Steinberg::tresult PLUGIN_API getRoutingInfo (Steinberg::Vst::RoutingInfo& inInfo, Steinberg::Vst::RoutingInfo& outInfo) override;
    Steinberg::tresult PLUGIN_API activateBus (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 index, Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setActive (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) override;

    // IAudioProcessor
    Steinberg::tresult PLUGIN_API setBusArrangements (Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                                      Steinberg::Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API getBusArrangement (Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                     Steinberg::Vst::SpeakerArrangement& arr) override;
    Steinberg::tresult PLUGIN_API canProcessSampleSize (Steinberg::int32 symbolicSampleSize) override;
    // Cutting a block into consecutive pieces delays no sample, so the wrapped component's latency
    // is also right for the host.
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    // VST3 hosts make this call while the component is inactive, so the limit does not change in
    // the middle of a running stream of blocks.
    Steinberg::tresult PLUGIN_API setupProcessing (Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing (Steinberg::TBool state) override;
    // With a limit of 512, a block of 1200 samples needs at least three pieces, for example 512,
    // 512 and 176. A host may also send zero samples just to flush parameter changes, and such a
    // call needs no cutting.
    Steinberg::tresult PLUGIN_API process (Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

    // IUnitInfo
    Steinberg::int32 PLUGIN_API getUnitCount() override;
    Steinberg::tresult PLUGIN_API getUnitInfo (Steinberg::int32 unitIndex, Steinberg::Vst::UnitInfo& info) override;
    Steinberg::int32 PLUGIN_API getProgramListCount() override;
    Steinberg::tresult PLUGIN_API getProgramListInfo (Steinberg::int32 listIndex, Steinberg::Vst::ProgramListInfo& info) override;
    Steinberg::tresult PLUGIN_API getProgramName (Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                                  Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API getProgramInfo (Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                                  Steinberg::Vst::CString attributeId, Steinberg::Vst::String128 attributeValue) override;
    Steinberg::tresult PLUGIN_API hasProgramPitchNames (Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex) override;
    Steinberg::tresult PLUGIN_API getProgramPitchName (Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                                       Steinberg::int16 midiPitch, Steinberg::Vst::String128 name) override;
    Steinberg::Vst::UnitID PLUGIN_API getSelectedUnit() override;
    Steinberg::tresult PLUGIN_API selectUnit (Steinberg::Vst::UnitID unitId) override;
    Steinberg::tresult PLUGIN_API getUnitByBus (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir, Steinberg::int32 busIndex,
                                                Steinberg::int32 channel, Steinberg::Vst::UnitID& unitId) override;
    Steinberg::tresult PLUGIN_API setUnitProgramData (Steinberg::int32 listOrUnitId, Steinberg::int32 programIndex,
                                                      Steinberg::IBStream* data) override;

    // IConnectionPoint
    Steinberg::tresult PLUGIN_API connect (Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API disconnect (Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API notify (Steinberg::Vst::IMessage* message) override;

    // IProcessContextRequirements
    Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override;

private:
    // Private so that nobody can delete the object directly or put it on the stack: its lifetime
    // belongs to the reference count.
    ~Vst3BlockSplittingComponent();

    // Room for the buses and channels of one piece; the plug-in has one bus each way with at
    // most two channels, so this is never the limit for the layouts it accepts.
    static constexpr int kMaxBuses = 4;
    // Both limits size fixed arrays, so describing a piece needs no allocation on the audio
    // thread.
    static constexpr int kMaxChannels = 8;

    // An AudioBusBuffers record only points to its table of channel pointers, so the tables are
    // kept here beside the records. Once a record points into channels, a copied PieceBuses would
    // still refer to the tables of the original.
    struct PieceBuses
    {
        std::array<Steinberg::Vst::AudioBusBuffers, kMaxBuses> buses {};
        // One row per bus and one pointer per channel, typed for 32-bit samples.
        std::array<std::array<Steinberg::Vst::Sample32*, kMaxChannels>, kMaxBuses> channels {};
    };

    // The arrays in PieceBuses have fixed bounds, so a host's bus list must be known to fit before
    // pointAtPiece fills them from it.
    static bool fitsPieces (const Steinberg::Vst::AudioBusBuffers* buses, Steinberg::int32 numBuses);
    // The offset counts samples from the start of the host's block: at offset 512 a channel that
    // starts at p is described as starting at p + 512, so no audio has to be copied.
    static void pointAtPiece (PieceBuses& piece, const Steinberg::Vst::AudioBusBuffers* buses,
                              Steinberg::int32 numBuses, Steinberg::int32 offset);
    static void clearOutputs (Steinberg::Vst::ProcessData& data);
    // The limit is passed by value, so one block is cut by a single size even if
    // maxSamplesPerBlock is stored to meanwhile.
    Steinberg::tresult processInPieces (Steinberg::Vst::ProcessData& data, Steinberg::int32 limit);

    // Starts at one for the creator, who must release that reference after querying the interface
    // it wants.
    std::atomic<Steinberg::uint32> refCount { 1 };
    // This reference was taken over from the caller, so the wrapper owes it exactly one release.
    Steinberg::Vst::IComponent* component = nullptr;
    // These start as null. A pointer obtained through queryInterface carries a reference of its
    // own, separate from the one held in component.
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IUnitInfo* unitInfo = nullptr;
    Steinberg::Vst::IConnectionPoint* connectionPoint = nullptr;
    Steinberg::Vst::IProcessContextRequirements* contextRequirements = nullptr;

    // Zero until a block size has been stored. It must not serve as a piece length then, as a loop
    // advancing by zero samples would never end. Atomic because setup and processing may run on
    // different threads.
    std::atomic<Steinberg::int32> maxSamplesPerBlock { 0 };
    // Scratch descriptions of the piece in hand. Their pointers lead into the host's buffers and
    // mean nothing once the process call has returned.
    PieceBuses pieceInputs;
    PieceBuses pieceOutputs;
};
