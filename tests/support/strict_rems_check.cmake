# Runs the Python reader READER on FILE and checks that it exits with CODE
# and prints LINE as one of its lines.
execute_process(COMMAND ${PYTHON} ${READER} ${FILE} RESULT_VARIABLE code OUTPUT_VARIABLE out)
if(NOT code STREQUAL CODE)
  message(FATAL_ERROR "${FILE}: exit code ${code}, expected ${CODE}; it printed:\n${out}")
endif()
string(FIND "\n${out}" "\n${LINE}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${FILE}: no line \"${LINE}\" in what it printed:\n${out}")
endif()
