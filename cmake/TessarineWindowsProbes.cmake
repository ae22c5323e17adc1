# The Windows builds of the module probes, run under Wine by the Linux test build
# (TessarineWineChecks.cmake). They are plain Win32 console programs, linked statically.

set(TESSARINE_PROBE_SOURCES ${PROJECT_SOURCE_DIR}/tests/host/probe)
set(TESSARINE_PROBE_OUTPUT ${CMAKE_BINARY_DIR}/probes)

add_executable(tessarine_raw_factory_probe ${TESSARINE_PROBE_SOURCES}/RawFactoryProbe.cpp)
target_include_directories(tessarine_raw_factory_probe PRIVATE
    $<TARGET_PROPERTY:juce_vst3_headers,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(tessarine_raw_factory_probe PRIVATE TESSARINE_EXPECTED_URL="${TESSARINE_COMPANY_WEBSITE}")

add_executable(tessarine_windows_module_probe ${TESSARINE_PROBE_SOURCES}/WindowsModuleProbe.cpp)
target_link_libraries(tessarine_windows_module_probe PRIVATE version)

foreach(probe tessarine_raw_factory_probe tessarine_windows_module_probe)
    target_link_options(${probe} PRIVATE ${TESSARINE_STATIC_RUNTIME})
    set_target_properties(${probe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TESSARINE_PROBE_OUTPUT})
    add_dependencies(${probe} ${TESSARINE_PLUGIN}_VST3)
endforeach()

# Where the Linux test build finds the module and the probes.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/TessarineWindowsArtefacts.cmake CONTENT
"set(TESSARINE_WINDOWS_MODULE_FILE \"$<TARGET_FILE:${TESSARINE_PLUGIN}_VST3>\")
set(TESSARINE_WINDOWS_RAW_FACTORY_PROBE \"$<TARGET_FILE:tessarine_raw_factory_probe>\")
set(TESSARINE_WINDOWS_MODULE_PROBE \"$<TARGET_FILE:tessarine_windows_module_probe>\")
")
