# The typeface compiled into the module and the fonts made from it.
#
# The font file comes from the build machine (Debian's fonts-cantarell by default) and is turned
# into a binary-data library at build time; the repository carries no font file of its own.
# It is copied under a fixed name first, so the code refers to the same array whichever font
# the cache variable points at: BinaryData::EmbeddedTypeface_font, EmbeddedTypeface_fontSize
# bytes long (the generator appends two zero bytes that are not part of the font).

set(TESSARINE_TYPEFACE_FILE "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf"
    CACHE FILEPATH "OpenType or TrueType font file compiled into the module as its typeface")

if(NOT EXISTS "${TESSARINE_TYPEFACE_FILE}")
    message(FATAL_ERROR "Typeface file ${TESSARINE_TYPEFACE_FILE} not found: install the Debian "
                        "package fonts-cantarell or set TESSARINE_TYPEFACE_FILE to another font file.")
endif()

# A file that is not a font would only fail when the module is loaded; refuse it here. OpenType
# with CFF outlines starts with "OTTO", TrueType with 0x00010000 or "true".
file(READ "${TESSARINE_TYPEFACE_FILE}" typeface_signature LIMIT 4 HEX)
if(NOT typeface_signature MATCHES "^(4f54544f|00010000|74727565)$")
    message(FATAL_ERROR "${TESSARINE_TYPEFACE_FILE} is not an OpenType or TrueType font file.")
endif()

set(TESSARINE_TYPEFACE_COPY "${CMAKE_CURRENT_BINARY_DIR}/typeface/EmbeddedTypeface.font")
configure_file("${TESSARINE_TYPEFACE_FILE}" "${TESSARINE_TYPEFACE_COPY}" COPYONLY)

juce_add_binary_data(TessarineTypeface SOURCES "${TESSARINE_TYPEFACE_COPY}")
set_target_properties(TessarineTypeface PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The generator's rule only watches its list of input names; make it follow the font itself.
add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_TessarineTypeface/JuceLibraryCode/BinaryData1.cpp"
    APPEND DEPENDS "${TESSARINE_TYPEFACE_COPY}")

# The fonts are built during static initialisation, and on Linux making the typeface goes
# through framework code (the font list reads fonts.conf as XML) that relies on the framework's
# own static objects. Static objects are initialised in link order, and the shared-code archive
# holds our sources before the framework's, so the fonts live in a library of their own that is
# linked after it. Compiled with exactly the shared code's settings.
add_library(TessarineTheme STATIC ${PROJECT_SOURCE_DIR}/widgets/Fonts.cpp)
set_target_properties(TessarineTheme PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
foreach(module IN ITEMS juce_core juce_events juce_graphics)
    target_compile_definitions(TessarineTheme PRIVATE $<TARGET_PROPERTY:juce::${module},INTERFACE_COMPILE_DEFINITIONS>)
    target_include_directories(TessarineTheme PRIVATE $<TARGET_PROPERTY:juce::${module},INTERFACE_INCLUDE_DIRECTORIES>)
endforeach()
target_compile_definitions(TessarineTheme PRIVATE $<TARGET_PROPERTY:${TESSARINE_PLUGIN},COMPILE_DEFINITIONS>)
target_include_directories(TessarineTheme PRIVATE $<TARGET_PROPERTY:${TESSARINE_PLUGIN},INCLUDE_DIRECTORIES>)
# Private, so the data library's definitions do not change how the shared code is compiled.
target_link_libraries(TessarineTheme PRIVATE
    TessarineTypeface juce::juce_recommended_config_flags juce::juce_recommended_warning_flags)
if(TESSARINE_LTO)
    target_compile_options(TessarineTheme PRIVATE -flto=auto)
endif()

target_link_libraries(${TESSARINE_PLUGIN} PUBLIC TessarineTheme)
