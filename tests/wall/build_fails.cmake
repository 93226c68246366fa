# Builds TARGET in BUILD_DIR and passes when the build fails because a header
# named HEADER is not found.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} built, though it includes ${HEADER}")
endif()
string(FIND "${out}${err}" "${HEADER}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TARGET} failed for another reason than ${HEADER}:\n${out}${err}")
endif()
