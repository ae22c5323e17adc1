# The module's VST3 entry point is our own GetPluginFactory, which wraps JUCE's factory and adds
# the plug-in compatibility class. JUCE's entry point is renamed while its client is compiled,
# and the module exports only the VST3 entry points (see the version script). The bridges of
# engine/vst3 are the module's alone; the shared code the tests link holds none of them.
target_sources(${TESSARINE_PLUGIN}_VST3 PRIVATE
    ${PROJECT_SOURCE_DIR}/engine/vst3/Vst3FactoryBridge.cpp
    ${PROJECT_SOURCE_DIR}/engine/vst3/Vst3BlockSplittingComponent.cpp
    ${PROJECT_SOURCE_DIR}/engine/vst3/Vst3StateChunk.cpp)
set_source_files_properties(${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp
    TARGET_DIRECTORY ${TESSARINE_PLUGIN}_VST3
    PROPERTIES COMPILE_DEFINITIONS GetPluginFactory=juceGetPluginFactory)

if(NOT WIN32)
    target_sources(${TESSARINE_PLUGIN}_VST3 PRIVATE ${PROJECT_SOURCE_DIR}/engine/vst3/WebViewHelperEntry.cpp)
    set(TESSARINE_EXPORTS ${PROJECT_SOURCE_DIR}/cmake/linux-exports.map)
    target_link_options(${TESSARINE_PLUGIN}_VST3 PRIVATE "-Wl,--version-script=${TESSARINE_EXPORTS}")
    set_property(TARGET ${TESSARINE_PLUGIN}_VST3 APPEND PROPERTY LINK_DEPENDS ${TESSARINE_EXPORTS})
endif()
