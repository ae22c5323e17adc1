# Sanitizer builds: TESSARINE_SANITIZER=address instruments every target (JUCE, the module the
# host tests load, the tests themselves) with AddressSanitizer and UndefinedBehaviorSanitizer;
# TESSARINE_SANITIZER=thread does the same with ThreadSanitizer. Each is a build folder of its
# own. The test programs carry their runtime options and suppressions (tests/support).
set(TESSARINE_SANITIZER "" CACHE STRING "Instrument the build: empty, address or thread")
set_property(CACHE TESSARINE_SANITIZER PROPERTY STRINGS "" address thread)

if(TESSARINE_SANITIZER STREQUAL "address")
    # Undefined behaviour stops the program like a memory error does, so no report goes unnoticed.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(TESSARINE_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT TESSARINE_SANITIZER STREQUAL "")
    message(FATAL_ERROR "TESSARINE_SANITIZER must be empty, address or thread, not '${TESSARINE_SANITIZER}'")
endif()
