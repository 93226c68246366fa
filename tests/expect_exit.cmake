# Runs COMMAND (a ;-list) and passes only when it exits with STATUS and its
# standard error matches MESSAGE: a run expected to fail must fail that way,
# not in any other (a broken script exits 2, a crash with a signal).
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT status STREQUAL "${STATUS}")
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}; standard error:\n${err}")
endif()
string(FIND "${err}" "${MESSAGE}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "standard error lacks \"${MESSAGE}\":\n${err}")
endif()
