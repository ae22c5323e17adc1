# The Windows module checked under Wine from the Linux test build.
#
# TESSARINE_WINDOWS_BUILD_DIR names a cross build configured with TESSARINE_BUILD_WINDOWS_TESTS
# (build.sh --test makes one and passes it). Its probes run in Wine prefixes inside this build
# tree: the raw factory probe compares the Windows module's impulse response and state chunk
# with those the Linux module left (RawFactoryProbe), the module probe reads the version
# resource, manifest and export table back through the Windows API, and the unit tests run the
# plug-in's Windows branches.

set(TESSARINE_WINDOWS_BUILD_DIR "" CACHE PATH "Windows cross build whose module the tests check under Wine")
if(NOT TESSARINE_WINDOWS_BUILD_DIR)
    return()
endif()

set(TESSARINE_WINDOWS_ARTEFACTS ${TESSARINE_WINDOWS_BUILD_DIR}/TessarineWindowsArtefacts.cmake)
if(NOT EXISTS ${TESSARINE_WINDOWS_ARTEFACTS})
    message(FATAL_ERROR "${TESSARINE_WINDOWS_BUILD_DIR} is no Windows build with its test programs (TESSARINE_BUILD_WINDOWS_TESTS)")
endif()
include(${TESSARINE_WINDOWS_ARTEFACTS})

find_program(TESSARINE_WINE64 wine64 PATHS /usr/lib/wine)
if(NOT TESSARINE_WINE64)
    message(FATAL_ERROR "wine64 is needed to check the Windows module")
endif()

# Wine sees the Linux root folder as drive Z:.
function(tessarine_windows_path out path)
    string(REPLACE "/" "\\" path "${path}")
    set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

set(TESSARINE_WINE_SCRIPT ${PROJECT_SOURCE_DIR}/tests/host/probe/run-under-wine.sh ${TESSARINE_WINE64})
set(TESSARINE_WINE_RUN ${TESSARINE_WINE_SCRIPT} ${CMAKE_BINARY_DIR}/wine-prefix)
# The programs of one prefix share one Wine session, whose desktop has the display of the program
# that started it; a program that needs a display therefore gets a prefix of its own.
set(TESSARINE_WINE_DISPLAY_RUN ${TESSARINE_WINE_SCRIPT} ${CMAKE_BINARY_DIR}/wine-display-prefix)
tessarine_windows_path(TESSARINE_WINDOWS_MODULE_PATH ${TESSARINE_WINDOWS_MODULE_FILE})
tessarine_windows_path(TESSARINE_PROBE_REFERENCE_PATH ${TESSARINE_PROBE_REFERENCE})

add_test(NAME WinePrefix COMMAND ${TESSARINE_WINE_RUN} --init)
add_test(NAME WineDisplayPrefix COMMAND ${TESSARINE_WINE_DISPLAY_RUN} --init)
add_test(NAME WinePrefixShutdown COMMAND ${TESSARINE_WINE_RUN} --shutdown)
add_test(NAME WineDisplayPrefixShutdown COMMAND ${TESSARINE_WINE_DISPLAY_RUN} --shutdown)
add_test(NAME WindowsRawFactoryProbe COMMAND ${TESSARINE_WINE_RUN} ${TESSARINE_WINDOWS_RAW_FACTORY_PROBE}
    ${TESSARINE_WINDOWS_MODULE_PATH} --compare-reference ${TESSARINE_PROBE_REFERENCE_PATH})
add_test(NAME WindowsModuleProbe COMMAND ${TESSARINE_WINE_RUN} ${TESSARINE_WINDOWS_MODULE_PROBE}
    ${TESSARINE_WINDOWS_MODULE_PATH})

# The tests of the system's dialogs get a display of their own, the others none.
set(TESSARINE_WINDOWS_DIALOG_TESTS "*WindowsSaveDialog*")
add_test(NAME WindowsUnitTests COMMAND ${TESSARINE_WINE_RUN} ${TESSARINE_WINDOWS_UNIT_TESTS}
    --gtest_filter=-${TESSARINE_WINDOWS_DIALOG_TESTS})
add_test(NAME WindowsDialogTests COMMAND ${TESSARINE_WINE_DISPLAY_RUN} --display ${TESSARINE_WINDOWS_UNIT_TESTS}
    --gtest_filter=${TESSARINE_WINDOWS_DIALOG_TESTS})
# The editor as drawn on Windows, left in the build tree for a look.
tessarine_windows_path(TESSARINE_WINDOWS_EDITOR_PICTURE ${CMAKE_CURRENT_BINARY_DIR}/windows-editor.png)
set_tests_properties(WindowsUnitTests PROPERTIES ENVIRONMENT "TESSARINE_EDITOR_PICTURE=${TESSARINE_WINDOWS_EDITOR_PICTURE}")

set_tests_properties(WinePrefix PROPERTIES FIXTURES_SETUP WinePrefix TIMEOUT 300)
set_tests_properties(WineDisplayPrefix PROPERTIES FIXTURES_SETUP WineDisplayPrefix TIMEOUT 300)
set_tests_properties(WinePrefixShutdown PROPERTIES FIXTURES_CLEANUP WinePrefix TIMEOUT 60)
set_tests_properties(WineDisplayPrefixShutdown PROPERTIES FIXTURES_CLEANUP WineDisplayPrefix TIMEOUT 60)
set_tests_properties(WindowsRawFactoryProbe PROPERTIES FIXTURES_REQUIRED "WinePrefix;LinuxProbeReference" TIMEOUT 300)
set_tests_properties(WindowsModuleProbe WindowsUnitTests PROPERTIES FIXTURES_REQUIRED WinePrefix TIMEOUT 300)
set_tests_properties(WindowsDialogTests PROPERTIES FIXTURES_REQUIRED WineDisplayPrefix TIMEOUT 300)
