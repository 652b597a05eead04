# Windows build: Pellio.exe, fmod.dll and the Windows test programs.
enable_language(RC)

# ctest runs every Windows program through this wrapper (Wine, prefix, display).
set(PELLIO_WINEPREFIX_DEFAULT ${CMAKE_BINARY_DIR}/wineprefix)
configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

add_compile_options(${PELLIO_WARNINGS})
add_link_options(-static -static-libgcc -static-libstdc++)

# TinyXML 2.6.2: Debian's patched source package, unpacked into the build tree.
include(${CMAKE_SOURCE_DIR}/cmake/tinyxml-source.cmake)
add_library(tinyxml STATIC ${TINYXML_SRC}/tinyxml.cpp ${TINYXML_SRC}/tinystr.cpp
                           ${TINYXML_SRC}/tinyxmlerror.cpp ${TINYXML_SRC}/tinyxmlparser.cpp)
target_include_directories(tinyxml SYSTEM PUBLIC ${TINYXML_SRC})
target_compile_definitions(tinyxml PUBLIC TIXML_USE_STL)
target_compile_options(tinyxml PRIVATE -w)

# Art and the default sound, made by the project's own generators at build time.
set(PELLIO_GEN ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${PELLIO_GEN})
set(PELLIO_ART ${PELLIO_GEN}/app.ico ${PELLIO_GEN}/sortmark.ico ${PELLIO_GEN}/toolbar.bmp
               ${PELLIO_GEN}/draghandle.bmp ${PELLIO_GEN}/dial.bmp)
add_custom_command(
  OUTPUT ${PELLIO_GEN}/artgen
  COMMAND c++ -std=c++17 -O1 -Wall -Wextra -o ${PELLIO_GEN}/artgen ${CMAKE_SOURCE_DIR}/res/artgen/artgen.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/res/artgen/artgen.cpp
  COMMENT "Building the art generator (native)")
add_custom_command(
  OUTPUT ${PELLIO_ART}
  COMMAND ${PELLIO_GEN}/artgen ${PELLIO_GEN}
  DEPENDS ${PELLIO_GEN}/artgen
  COMMENT "Drawing icons and bitmaps")
add_custom_target(pellio_art DEPENDS ${PELLIO_ART})

# The version, written once in CMakeLists.txt, for the program's title, its
# version resource and its manifest.
configure_file(${CMAKE_SOURCE_DIR}/res/version.h.in ${PELLIO_GEN}/version.h @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/res/pellio.manifest.in ${PELLIO_GEN}/pellio.manifest @ONLY)

# Core logic shared with the native build.
add_library(pellio_core STATIC ${PELLIO_CORE_SOURCES})
target_include_directories(pellio_core PUBLIC ${CMAKE_SOURCE_DIR}/app/core)
target_compile_options(pellio_core PUBLIC ${PELLIO_CHARSET_FLAGS})
target_link_libraries(pellio_core PUBLIC tinyxml)

add_library(vlistview STATIC ${CMAKE_SOURCE_DIR}/listview/VListView.cpp)
target_include_directories(vlistview PUBLIC ${CMAKE_SOURCE_DIR}/listview)
target_compile_options(vlistview PUBLIC ${PELLIO_CHARSET_FLAGS})
target_link_libraries(vlistview PUBLIC comctl32)

if(EXISTS ${CMAKE_SOURCE_DIR}/fmod/CMakeLists.txt)
  add_subdirectory(fmod)
endif()

# The application except WinMain, so that Windows tests can link it too.
file(GLOB PELLIO_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp)
list(REMOVE_ITEM PELLIO_APP_SOURCES ${CMAKE_SOURCE_DIR}/app/winmain.cpp)
add_library(pellio_app STATIC ${PELLIO_APP_SOURCES})
target_include_directories(pellio_app PUBLIC ${CMAKE_SOURCE_DIR}/app ${CMAKE_SOURCE_DIR}/res PRIVATE ${PELLIO_GEN})
target_link_libraries(pellio_app PUBLIC pellio_core vlistview comctl32 shell32 advapi32 gdi32 user32 ole32 winmm msacm32)
if(TARGET fmod)
  target_link_libraries(pellio_app PUBLIC fmod)
endif()

set_source_files_properties(${CMAKE_SOURCE_DIR}/res/pellio.rc PROPERTIES
  OBJECT_DEPENDS "${PELLIO_ART};${CMAKE_SOURCE_DIR}/res/resource.h;${PELLIO_GEN}/version.h;${PELLIO_GEN}/pellio.manifest;${CMAKE_SOURCE_DIR}/res/alert.rc;${CMAKE_SOURCE_DIR}/res/editor.rc;${CMAKE_SOURCE_DIR}/res/position.rc;${CMAKE_SOURCE_DIR}/res/options.rc")
add_executable(Pellio WIN32 ${CMAKE_SOURCE_DIR}/app/winmain.cpp ${CMAKE_SOURCE_DIR}/res/pellio.rc)
target_include_directories(Pellio PRIVATE ${PELLIO_GEN} ${CMAKE_SOURCE_DIR}/res)
target_link_libraries(Pellio PRIVATE pellio_app)
add_dependencies(Pellio pellio_art)
set_target_properties(Pellio PROPERTIES OUTPUT_NAME Pellio RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# GoogleTest for the target, from the sources Debian's googletest package installs.
set(GTEST_SRC /usr/src/googletest/googletest)
add_library(gtest_win STATIC ${GTEST_SRC}/src/gtest-all.cc)
target_include_directories(gtest_win SYSTEM PUBLIC ${GTEST_SRC}/include PRIVATE ${GTEST_SRC})
target_compile_options(gtest_win PRIVATE -w)
add_library(gtest_win_main STATIC ${GTEST_SRC}/src/gtest_main.cc)
target_link_libraries(gtest_win_main PUBLIC gtest_win)
target_compile_options(gtest_win_main PRIVATE -w)

# pellio_win_test(name source... [LIBS lib...] [LABELS label...]): a GoogleTest
# program for Windows, registered with ctest and run under Wine.
function(pellio_win_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE ${PELLIO_CHARSET_FLAGS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest_win_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(TARGET fmod AND "pellio_app" IN_LIST T_LIBS)
    # pellio_app imports fmod.dll, which the loader looks for beside the test.
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:fmod> $<TARGET_FILE_DIR:${name}>)
  endif()
  # Shuffled, so that no test leans on one run before it.
  add_test(NAME win.${name} COMMAND ${name} --gtest_shuffle)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(win.${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "windows;${T_LABELS}")
endfunction()

foreach(dir tests/win tests/e2e tests/bench-win)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endforeach()
