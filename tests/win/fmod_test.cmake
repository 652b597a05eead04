# fmod.dll under Wine with its real output: the test's own HOME holds an ALSA
# configuration that pipes every stream Wine opens into its own raw file, so
# the test can read back what was played.
set(FMOD_TEST_DIR ${CMAKE_CURRENT_BINARY_DIR}/fmod_test)
set(FMOD_TEST_HOME ${FMOD_TEST_DIR}/home)
set(FMOD_TEST_CAPTURE ${FMOD_TEST_DIR}/capture)
file(MAKE_DIRECTORY ${FMOD_TEST_HOME} ${FMOD_TEST_CAPTURE})
file(WRITE ${FMOD_TEST_HOME}/.asoundrc
  "pcm.!default {\n"
  "  type file\n"
  "  slave.pcm \"null\"\n"
  "  file \"|cat > ${FMOD_TEST_CAPTURE}/stream.$$.raw\"\n"
  "  format \"raw\"\n"
  "}\n")

# Test sounds: sine tones of known pitch, length and peak (0.8 of full scale).
set(FMOD_TEST_SOUNDS)
foreach(tone "770 0.25" "440 0.5" "660 1" "990 1" "550 3" "880 20")
  separate_arguments(tone)
  list(GET tone 0 freq)
  list(GET tone 1 seconds)
  set(mp3 ${FMOD_TEST_DIR}/tone${freq}.mp3)
  add_custom_command(
    OUTPUT ${mp3}
    COMMAND ${SOX_EXECUTABLE} -R -D -n -r 44100 -c 1 -b 16 ${FMOD_TEST_DIR}/tone${freq}.wav
            synth ${seconds} sine ${freq} vol 0.8
    COMMAND ${LAME_EXECUTABLE} --quiet -m m -b 128 --noreplaygain ${FMOD_TEST_DIR}/tone${freq}.wav ${mp3}
    DEPENDS ${CMAKE_CURRENT_LIST_FILE}
    VERBATIM)
  list(APPEND FMOD_TEST_SOUNDS ${mp3})
endforeach()
# Songs' length: ten minutes each, two pitches, stereo at 128 kbit/s.
include(${CMAKE_SOURCE_DIR}/cmake/long-sounds.cmake)
foreach(freq 660 990)
  pellio_long_mp3(OUTPUT ${FMOD_TEST_DIR}/long${freq}.mp3 FREQUENCY ${freq} SECONDS 600)
  list(APPEND FMOD_TEST_SOUNDS ${FMOD_TEST_DIR}/long${freq}.mp3)
endforeach()
add_custom_target(fmod_test_sounds DEPENDS ${FMOD_TEST_SOUNDS})

target_sources(fmod_test PRIVATE ${CMAKE_SOURCE_DIR}/app/sound.cpp)
target_link_libraries(fmod_test PRIVATE pellio_core)
target_include_directories(fmod_test PRIVATE ${CMAKE_SOURCE_DIR}/app ${CMAKE_SOURCE_DIR}/app/core ${CMAKE_SOURCE_DIR}/res)
target_compile_definitions(fmod_test PRIVATE
  FMOD_TEST_DIR="${FMOD_TEST_DIR}" FMOD_TEST_CAPTURE="${FMOD_TEST_CAPTURE}" FMOD_TEST_BIN="${CMAKE_BINARY_DIR}/bin")
add_dependencies(fmod_test fmod_test_sounds pellio_sound)
# The tests that need a machine without a sound device run only in the run
# below, which has none.
set_tests_properties(win.fmod_test PROPERTIES ENVIRONMENT "HOME=${FMOD_TEST_HOME};GTEST_FILTER=-FmodNoDevice.*")
# Once more on a machine without a sound device: Wine with its audio drivers
# switched off.
add_test(NAME win.fmod_test.no_device COMMAND fmod_test --gtest_filter=FmodNoDevice.*)
set_tests_properties(win.fmod_test.no_device PROPERTIES TIMEOUT 120 LABELS windows
  ENVIRONMENT "HOME=${FMOD_TEST_HOME};PELLIO_DLLOVERRIDES=winealsa.drv,winepulse.drv,wineoss.drv=d")
# The test program binds fmod.dll at load time, like Pellio.exe.
add_custom_command(TARGET fmod_test POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:fmod> $<TARGET_FILE_DIR:fmod_test>
  VERBATIM)
