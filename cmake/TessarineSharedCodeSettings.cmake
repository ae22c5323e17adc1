# tessarine_shared_code_settings: the compile settings under which the shared code was built, so
# that test and benchmark programs linking it see the same JUCE without compiling it again.

if(TARGET tessarine_shared_code_settings)
    return()
endif()

set(TESSARINE_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_processors juce_audio_plugin_client)

add_library(tessarine_shared_code_settings INTERFACE)
foreach(module IN LISTS TESSARINE_JUCE_MODULES)
    target_compile_definitions(tessarine_shared_code_settings INTERFACE
        $<TARGET_PROPERTY:juce::${module},INTERFACE_COMPILE_DEFINITIONS>)
    target_include_directories(tessarine_shared_code_settings INTERFACE
        $<TARGET_PROPERTY:juce::${module},INTERFACE_INCLUDE_DIRECTORIES>)
endforeach()
target_compile_definitions(tessarine_shared_code_settings INTERFACE
    $<TARGET_PROPERTY:${TESSARINE_PLUGIN},COMPILE_DEFINITIONS>)
target_include_directories(tessarine_shared_code_settings INTERFACE
    $<TARGET_PROPERTY:${TESSARINE_PLUGIN},INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:juce_vst3_headers,INTERFACE_INCLUDE_DIRECTORIES>)
