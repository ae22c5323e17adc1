# What the Windows module needs beyond the shared plug-in set-up (cross-built with MinGW-w64,
# see mingw-w64-x86_64.cmake):
# - the image and compression libraries that Debian's JUCE expects from the system, linked
#   statically, so the module depends on nothing but Windows' own DLLs;
# - the compiler's runtime linked statically for the same reason;
# - an export table naming the module and holding only the VST3 entry points;
# - the version resource and the manifest, which JUCE adds to applications but not to plug-ins.

set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

# Debian's JUCE carries no bundled image codecs: use the libraries found above.
target_compile_definitions(${TESSARINE_PLUGIN} PUBLIC JUCE_INCLUDE_PNGLIB_CODE=0 JUCE_INCLUDE_JPEGLIB_CODE=0)
target_link_libraries(${TESSARINE_PLUGIN} PUBLIC PNG::PNG JPEG::JPEG ZLIB::ZLIB)
target_include_directories(${TESSARINE_PLUGIN} BEFORE PRIVATE ${CMAKE_CURRENT_LIST_DIR}/windows/include)

# JUCE builds its units as big-object COFF files (-mbig-obj), which MinGW's LTO plug-in cannot
# read, so the Windows module is linked without link-time optimisation (the toolchain file turns
# it off by default).
if(TESSARINE_LTO)
    message(FATAL_ERROR "Link-time optimisation does not work with MinGW's big-object files: configure with -DTESSARINE_LTO=OFF")
endif()

set(TESSARINE_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
target_link_options(${TESSARINE_PLUGIN}_VST3 PRIVATE ${TESSARINE_STATIC_RUNTIME})
# The released module carries no symbol table or the debug sections of the static runtime.
target_link_options(${TESSARINE_PLUGIN}_VST3 PRIVATE $<$<CONFIG:Release>:-s>)

set(TESSARINE_WINDOWS_FILES ${CMAKE_CURRENT_LIST_DIR}/windows)
set(TESSARINE_WINDOWS_GENERATED ${CMAKE_BINARY_DIR}/windows-module)

# Only our entry points leave the module, under the module's own DLL name.
configure_file(${TESSARINE_WINDOWS_FILES}/ModuleExports.def.in
    ${TESSARINE_WINDOWS_GENERATED}/${TESSARINE_PLUGIN}.def @ONLY)
target_sources(${TESSARINE_PLUGIN}_VST3 PRIVATE ${TESSARINE_WINDOWS_GENERATED}/${TESSARINE_PLUGIN}.def)
set_property(SOURCE ${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp
    TARGET_DIRECTORY ${TESSARINE_PLUGIN}_VST3
    APPEND PROPERTY COMPILE_OPTIONS -include ${TESSARINE_WINDOWS_FILES}/FrameworkFactoryNotExported.h)

# The version resource takes its texts from the plug-in's build settings.
get_target_property(TESSARINE_COMPANY_NAME ${TESSARINE_PLUGIN} JUCE_COMPANY_NAME)
get_target_property(TESSARINE_PRODUCT_NAME ${TESSARINE_PLUGIN} JUCE_PRODUCT_NAME)
get_target_property(TESSARINE_VERSION ${TESSARINE_PLUGIN} JUCE_VERSION)
string(REGEX MATCHALL "[0-9]+" TESSARINE_VERSION_PARTS "${TESSARINE_VERSION}")
list(APPEND TESSARINE_VERSION_PARTS 0 0 0 0)
list(SUBLIST TESSARINE_VERSION_PARTS 0 4 TESSARINE_VERSION_PARTS)
list(JOIN TESSARINE_VERSION_PARTS "," TESSARINE_FILE_VERSION_COMMAS)
set(TESSARINE_MANIFEST_FILE ${TESSARINE_WINDOWS_FILES}/Module.manifest)
configure_file(${TESSARINE_WINDOWS_FILES}/ModuleVersion.rc.in
    ${TESSARINE_WINDOWS_GENERATED}/${TESSARINE_PLUGIN}.rc @ONLY)
target_sources(${TESSARINE_PLUGIN}_VST3 PRIVATE ${TESSARINE_WINDOWS_GENERATED}/${TESSARINE_PLUGIN}.rc)
set_property(SOURCE ${TESSARINE_WINDOWS_GENERATED}/${TESSARINE_PLUGIN}.rc
    APPEND PROPERTY OBJECT_DEPENDS ${TESSARINE_MANIFEST_FILE})

option(TESSARINE_BUILD_WINDOWS_TESTS "Build the Windows test programs that the Linux tests run under Wine (tests/windows)" OFF)
