# The typeface compiled into the module.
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

set(TESSARINE_TYPEFACE_HEADER_DIR "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_TessarineTypeface/JuceLibraryCode")

# The generator's rule only watches its list of input names; make it follow the font itself.
add_custom_command(OUTPUT "${TESSARINE_TYPEFACE_HEADER_DIR}/BinaryData1.cpp" APPEND DEPENDS "${TESSARINE_TYPEFACE_COPY}")

# Only the fonts' source reads the data: it alone gets the generated header, so the shared code
# and the framework units it compiles keep their settings; the module and the tests link it.
set_property(SOURCE ${PROJECT_SOURCE_DIR}/widgets/ThemeFont.cpp APPEND PROPERTY INCLUDE_DIRECTORIES "${TESSARINE_TYPEFACE_HEADER_DIR}")
set_property(SOURCE ${PROJECT_SOURCE_DIR}/widgets/ThemeFont.cpp APPEND PROPERTY OBJECT_DEPENDS "${TESSARINE_TYPEFACE_HEADER_DIR}/BinaryData.h")
target_link_libraries(${TESSARINE_PLUGIN} PRIVATE $<LINK_ONLY:TessarineTypeface>)
