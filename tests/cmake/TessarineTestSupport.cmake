# tessarine_temporary_home: points HOME at a fresh temporary folder (tests/support/TemporaryHome),
# so that nothing a test program, fuzz target or benchmark does reaches the real home folder.
# Plain C++; the test, fuzz and benchmark folders each include this file.

if(TARGET tessarine_temporary_home)
    return()
endif()

add_library(tessarine_temporary_home STATIC ${PROJECT_SOURCE_DIR}/tests/support/TemporaryHome.cpp)
target_include_directories(tessarine_temporary_home PUBLIC ${PROJECT_SOURCE_DIR})
