# Native build: the pure-logic core (no windows.h) and its tests.
find_package(GTest REQUIRED)
# expat: the strict reader the tests check written files with.
find_package(EXPAT REQUIRED)
find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
find_library(TINYXML_LIBRARY tinyxml REQUIRED)

# The core twice: as it is for the benchmarks, and checked by the
# undefined-behaviour sanitizer for the native tests, where an overflow or a
# bad shift stops the test that caused it.
foreach(core pellio_core pellio_core_checked)
  add_library(${core} STATIC ${PELLIO_CORE_SOURCES})
  target_include_directories(${core} PUBLIC ${CMAKE_SOURCE_DIR}/app/core ${TINYXML_INCLUDE_DIR})
  target_compile_options(${core} PUBLIC ${PELLIO_CHARSET_FLAGS} PRIVATE ${PELLIO_WARNINGS})
  target_compile_definitions(${core} PUBLIC TIXML_USE_STL)
  target_link_libraries(${core} PUBLIC ${TINYXML_LIBRARY})
endforeach()
set(PELLIO_UBSAN -fsanitize=undefined -fno-sanitize-recover=undefined)
target_compile_options(pellio_core_checked PUBLIC ${PELLIO_UBSAN})
target_link_options(pellio_core_checked PUBLIC ${PELLIO_UBSAN})

# fmod.dll's MP3 byte logic (frame headers, tags), checked the same way.
add_library(mp3frames_checked STATIC ${CMAKE_SOURCE_DIR}/fmod/mp3frames.cpp)
target_include_directories(mp3frames_checked PUBLIC ${CMAKE_SOURCE_DIR}/fmod)
target_compile_options(mp3frames_checked PUBLIC ${PELLIO_UBSAN} PRIVATE ${PELLIO_WARNINGS})
target_link_options(mp3frames_checked PUBLIC ${PELLIO_UBSAN})

file(GLOB PELLIO_NATIVE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/native/*.cpp)
if(PELLIO_NATIVE_TESTS)
  add_executable(core_tests ${PELLIO_NATIVE_TESTS} ${CMAKE_SOURCE_DIR}/tests/support/strict_xml.cpp
                          ${CMAKE_SOURCE_DIR}/tests/support/legacy_reading.cpp)
  target_compile_options(core_tests PRIVATE ${PELLIO_WARNINGS})
  target_include_directories(core_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(core_tests PRIVATE pellio_core_checked mp3frames_checked EXPAT::EXPAT
                        GTest::gtest GTest::gtest_main)
  add_test(NAME native.core COMMAND core_tests --gtest_shuffle)
  target_compile_definitions(core_tests PRIVATE PELLIO_STRICT_FILES="${CMAKE_SOURCE_DIR}/tests/support/strict_files")
endif()

# The Python reader that the Windows and end-to-end tests check written files
# with refuses the same bad files as expat above, and reads the good one: its
# exit code and the line it prints for each.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
foreach(case
    "byte-98.xml|1|refused: not well-formed (invalid token): line 3, column 21"
    "element-after-root.xml|1|refused: junk after document element: line 5, column 0"
    "cut-before-root-end.xml|1|refused: no element found: line 4, column 0"
    "windows-1251.xml|0|0.text=Привет №5")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 file)
  list(GET case 1 code)
  list(GET case 2 line)
  add_test(NAME native.strict_rems.${file}
    COMMAND ${CMAKE_COMMAND} -DPYTHON=${Python3_EXECUTABLE} -DREADER=${CMAKE_SOURCE_DIR}/tests/support/strict_rems.py
            -DFILE=${CMAKE_SOURCE_DIR}/tests/support/strict_files/${file} -DCODE=${code} -DLINE=${line}
            -P ${CMAKE_SOURCE_DIR}/tests/support/strict_rems_check.cmake)
endforeach()

foreach(extra fuzz bench)
  if(EXISTS ${CMAKE_SOURCE_DIR}/tests/${extra}/CMakeLists.txt)
    add_subdirectory(tests/${extra})
  endif()
endforeach()
