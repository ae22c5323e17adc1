# The Windows test programs, run under Wine by the Linux test build (TessarineWineChecks.cmake):
# the module probes, plain Win32 console programs, and the unit tests of the plug-in's Windows
# branches, on the shared code and GoogleTest built from Debian's googletest sources. All are
# linked statically.

set(TESSARINE_PROBE_SOURCES ${PROJECT_SOURCE_DIR}/tests/host/probe)
set(TESSARINE_PROBE_OUTPUT ${CMAKE_BINARY_DIR}/probes)

add_executable(tessarine_raw_factory_probe ${TESSARINE_PROBE_SOURCES}/RawFactoryProbe.cpp)
target_include_directories(tessarine_raw_factory_probe PRIVATE
    $<TARGET_PROPERTY:juce_vst3_headers,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(tessarine_raw_factory_probe PRIVATE TESSARINE_EXPECTED_URL="${TESSARINE_COMPANY_WEBSITE}")

add_executable(tessarine_windows_module_probe ${TESSARINE_PROBE_SOURCES}/WindowsModuleProbe.cpp)
target_link_libraries(tessarine_windows_module_probe PRIVATE version)

add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(${CMAKE_CURRENT_LIST_DIR}/TessarineTesting.cmake)
file(GLOB TESSARINE_WINDOWS_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/windows/*.cpp)
add_executable(tessarine_windows_unit_tests ${TESSARINE_WINDOWS_TEST_SOURCES}
    ${PROJECT_SOURCE_DIR}/tests/presets/PresetTestFixture.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/MessageLoop.cpp)
target_link_libraries(tessarine_windows_unit_tests PRIVATE
    ${TESSARINE_PLUGIN} tessarine_shared_code_settings TessarineTypeface gtest)

foreach(program tessarine_raw_factory_probe tessarine_windows_module_probe tessarine_windows_unit_tests)
    target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_options(${program} PRIVATE ${TESSARINE_STATIC_RUNTIME})
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TESSARINE_PROBE_OUTPUT})
    add_dependencies(${program} ${TESSARINE_PLUGIN}_VST3)
endforeach()

# Where the Linux test build finds the module and the test programs.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/TessarineWindowsArtefacts.cmake CONTENT
"set(TESSARINE_WINDOWS_MODULE_FILE \"$<TARGET_FILE:${TESSARINE_PLUGIN}_VST3>\")
set(TESSARINE_WINDOWS_RAW_FACTORY_PROBE \"$<TARGET_FILE:tessarine_raw_factory_probe>\")
set(TESSARINE_WINDOWS_MODULE_PROBE \"$<TARGET_FILE:tessarine_windows_module_probe>\")
set(TESSARINE_WINDOWS_UNIT_TESTS \"$<TARGET_FILE:tessarine_windows_unit_tests>\")
")
