# The plug-in module and its shared-code library.
#
# juce_add_plugin makes ${TESSARINE_PLUGIN} the static library holding our sources and the
# JUCE modules, and ${TESSARINE_PLUGIN}_VST3 the module that hosts load. Tests link the static
# library, so JUCE is compiled once for plug-in and tests.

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
    VERSION "2.1.1"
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

file(GLOB TESSARINE_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/engine/*.cpp
    ${PROJECT_SOURCE_DIR}/widgets/*.cpp
    ${PROJECT_SOURCE_DIR}/presets/*.cpp
    ${PROJECT_SOURCE_DIR}/editor/*.cpp)
# The module's entry points belong to the VST3 target, not to the shared code the tests link.
list(FILTER TESSARINE_SOURCES EXCLUDE REGEX "/engine/(Vst3FactoryBridge|Vst3BlockSplittingComponent|WebViewHelperEntry)\\.cpp$")

target_sources(${TESSARINE_PLUGIN} PRIVATE ${TESSARINE_SOURCES})

# Faster code must give the same bits: nothing is compiled into fused multiply-add, whatever the
# target processor.
target_compile_options(${TESSARINE_PLUGIN} PRIVATE -ffp-contract=off)

# The AVX2 kernels, chosen at run time: only their units are compiled with AVX2, without fused
# multiply-add, so the SSE2 path stays for processors without AVX2 and both give the same bits.
set(TESSARINE_AVX2_SOURCES
    ${PROJECT_SOURCE_DIR}/engine/MatrixReverb8x8Avx2.cpp
    ${PROJECT_SOURCE_DIR}/engine/SimpleDelayAvx2.cpp
    ${PROJECT_SOURCE_DIR}/engine/SineLfoAvx2.cpp)
set(TESSARINE_AVX2_OPTIONS -mavx2 -mno-fma -ffp-contract=off)
if(WIN32)
    # GCC cannot keep the stack 32-byte aligned on Windows x64, so AVX registers spilled to it
    # must not be moved with the aligned instructions.
    list(APPEND TESSARINE_AVX2_OPTIONS -Wa,-muse-unaligned-vector-move)
endif()
set_source_files_properties(${TESSARINE_AVX2_SOURCES} TARGET_DIRECTORY ${TESSARINE_PLUGIN}
    PROPERTIES COMPILE_OPTIONS "${TESSARINE_AVX2_OPTIONS}")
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
        kVstVersionString="VST 3.7.8")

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
