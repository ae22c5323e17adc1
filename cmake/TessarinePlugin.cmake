# The plug-in module and its shared-code library.
#
# juce_add_plugin makes ${TESSARINE_PLUGIN} the static library holding our sources and the
# JUCE modules, and ${TESSARINE_PLUGIN}_VST3 the module that hosts load. Tests link the static
# library, so JUCE is compiled once for plug-in and tests. The signal processing is a library of
# its own (engine/dsp), the VST3 bridges belong to the module alone (TessarineFactoryBridge.cmake).

if(WIN32)
    set(TESSARINE_PLUGIN MorwendalTessarine2)
else()
    set(TESSARINE_PLUGIN Tessarine2Linux)
endif()

juce_add_plugin(${TESSARINE_PLUGIN}
    PRODUCT_NAME "${TESSARINE_PLUGIN}"
    PLUGIN_NAME "Tessarine v2"
    COMPANY_NAME "Morwendal"
    COMPANY_WEBSITE "${TESSARINE_COMPANY_WEBSITE}"
    COMPANY_EMAIL ""
    VERSION "${PROJECT_VERSION}"
    PLUGIN_MANUFACTURER_CODE Mrwd
    PLUGIN_CODE tsr2
    FORMATS VST3
    VST3_CATEGORIES Fx Reverb
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    NEEDS_WEB_BROWSER TRUE
    NEEDS_CURL FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_sources(${TESSARINE_PLUGIN} PRIVATE
    ${PROJECT_SOURCE_DIR}/engine/MorwendalTemplateAudioProcessor.cpp
    ${PROJECT_SOURCE_DIR}/engine/ParameterToolkit.cpp
    ${PROJECT_SOURCE_DIR}/widgets/Morwendal_Knob.cpp
    ${PROJECT_SOURCE_DIR}/widgets/Morwendal_Label.cpp
    ${PROJECT_SOURCE_DIR}/widgets/Morwendal_ParameterAttachment.cpp
    ${PROJECT_SOURCE_DIR}/widgets/Morwendal_ShapeButton.cpp
    ${PROJECT_SOURCE_DIR}/widgets/Morwendal_TextButton.cpp
    ${PROJECT_SOURCE_DIR}/widgets/ThemeFont.cpp
    ${PROJECT_SOURCE_DIR}/presets/CheckedFileWrite.cpp
    ${PROJECT_SOURCE_DIR}/presets/FolderOpener.cpp
    ${PROJECT_SOURCE_DIR}/presets/PreferenceManager.cpp
    ${PROJECT_SOURCE_DIR}/presets/PresetController.cpp
    ${PROJECT_SOURCE_DIR}/presets/PresetManager.cpp
    ${PROJECT_SOURCE_DIR}/presets/UntrustedXml.cpp
    ${PROJECT_SOURCE_DIR}/editor/MorwendalTemplateAudioProcessorEditor.cpp
    ${PROJECT_SOURCE_DIR}/editor/Morwendal_Canvas.cpp
    ${PROJECT_SOURCE_DIR}/editor/Morwendal_Editor.cpp
    ${PROJECT_SOURCE_DIR}/editor/Morwendal_EditorInfo.cpp
    ${PROJECT_SOURCE_DIR}/editor/Morwendal_Waveform.cpp)

# Faster code must give the same bits: nothing is compiled into fused multiply-add, whatever the
# target processor.
target_compile_options(${TESSARINE_PLUGIN} PRIVATE -ffp-contract=off)
target_include_directories(${TESSARINE_PLUGIN} PUBLIC ${PROJECT_SOURCE_DIR})

target_compile_definitions(${TESSARINE_PLUGIN}
    PUBLIC
        JUCE_WEB_BROWSER=1
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_FORCE_USE_LEGACY_PARAM_IDS=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        # The SDK guards this with #ifndef; the classes report the SDK generation they follow.
        kVstVersionString="VST 3.7.8"
        # The product version the preset files and the editor show, the project's own.
        TESSARINE_VERSION_STRING="${PROJECT_VERSION}")

target_link_libraries(${TESSARINE_PLUGIN}
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_processors
        juce::juce_audio_plugin_client
    PUBLIC
        tessarine_dsp
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

include(${CMAKE_CURRENT_LIST_DIR}/TessarineTheme.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TessarineFactoryBridge.cmake)
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/TessarineWindows.cmake)
endif()

if(TESSARINE_LTO)
    target_compile_options(${TESSARINE_PLUGIN} PRIVATE -flto=auto)
    target_link_options(${TESSARINE_PLUGIN}_VST3 PRIVATE -flto=auto)
endif()

# The built bundle and the module file inside it, for the tests that load it as a host does
# (JUCE's default artefact layout).
set(TESSARINE_BUNDLE "${CMAKE_BINARY_DIR}/${TESSARINE_PLUGIN}_artefacts/$<CONFIG>/VST3/${TESSARINE_PLUGIN}.vst3")
set(TESSARINE_MODULE_FILE "$<TARGET_FILE:${TESSARINE_PLUGIN}_VST3>")

# `cmake --install` puts the bundle into lib/vst3 under the prefix (/usr/local/lib/vst3 by default,
# /usr/lib/vst3 for a distribution package), where Linux VST3 hosts look for every user's plug-ins.
# Not GNUInstallDirs' libdir: VST3 folders carry no multiarch part.
if(NOT WIN32)
    install(CODE "
        set(TESSARINE_BUNDLE \"${TESSARINE_BUNDLE}\")
        set(TESSARINE_BUNDLE_DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/vst3\")
        include(\"${CMAKE_CURRENT_LIST_DIR}/TessarineInstallBundle.cmake\")")
endif()
