# pellio_long_mp3(OUTPUT path FREQUENCY hz SECONDS n): an MP3 of n seconds
# (a multiple of ten) made in moments: a ten-second stereo sine of peak 0.8 at
# 128 kbit/s, encoded once (without the encoder's information frame, so the
# joins hold no silent frame) and repeated. Sox runs in repeatable mode, so the bytes are the same in
# every build.
function(pellio_long_mp3)
  cmake_parse_arguments(L "" "OUTPUT;FREQUENCY;SECONDS" "" ${ARGN})
  get_filename_component(dir ${L_OUTPUT} DIRECTORY)
  get_filename_component(stem ${L_OUTPUT} NAME_WE)
  set(piece ${dir}/${stem}-piece)
  math(EXPR count "${L_SECONDS} / 10")
  set(pieces)
  foreach(i RANGE 1 ${count})
    list(APPEND pieces ${piece}.mp3)
  endforeach()
  add_custom_command(
    OUTPUT ${L_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${SOX_EXECUTABLE} -R -D -n -r 44100 -c 2 -b 16 ${piece}.wav synth 10 sine ${L_FREQUENCY} vol 0.8
    COMMAND ${LAME_EXECUTABLE} --quiet -t -m s -b 128 --noreplaygain ${piece}.wav ${piece}.mp3
    COMMAND ${CMAKE_COMMAND} -E cat ${pieces} > ${L_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${piece}.wav ${piece}.mp3
    DEPENDS ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    VERBATIM)
endfunction()
