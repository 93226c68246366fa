# Runs one script on the desktop stand-ins and on the JVM, plain, as Android
# and idle, and fails at the first line where the traces (or the exit
# statuses, or the messages) differ. The JVM runs with its JNI checks on, so
# that a misuse it warns of shows up as a difference. With CONTENT (a
# folder or a package's zip), the JVM run goes through the handset host and
# reads its content there.
cmake_policy(SET CMP0007 NEW)
# A script that states its platform (a recording) runs on that one only.
file(STRINGS ${SCRIPT} host_android REGEX "^host android ")
set(variants "" "--android" "--idle")
if(host_android)
  set(variants "" "--idle")
endif()
foreach(variant IN LISTS variants)
  set(args --headless ${variant} --script ${SCRIPT})
  list(REMOVE_ITEM args "")
  execute_process(COMMAND ${ZAMROSA} ${args}
    OUTPUT_VARIABLE desktop ERROR_VARIABLE desktop_err RESULT_VARIABLE desktop_rc)
  set(ENV{ZAMROSA_JVM_OPTIONS} "-Xcheck:jni")
  set(content_args "")
  if(DEFINED CONTENT)
    set(content_args --content ${CONTENT})
  endif()
  execute_process(COMMAND ${ZAMROSA} ${args} --java jvm ${content_args}
    OUTPUT_VARIABLE jvm ERROR_VARIABLE jvm_err RESULT_VARIABLE jvm_rc)
  unset(ENV{ZAMROSA_JVM_OPTIONS})
  string(LENGTH "${desktop}" size)
  if(size EQUAL 0)
    message(FATAL_ERROR "${SCRIPT} ${variant}: the desktop run printed no trace: ${desktop_err}")
  endif()
  if(NOT desktop_rc STREQUAL jvm_rc OR NOT desktop_err STREQUAL jvm_err)
    message(FATAL_ERROR "${SCRIPT} ${variant}: desktop exit ${desktop_rc} (${desktop_err}), "
      "JVM exit ${jvm_rc} (${jvm_err})")
  endif()
  string(REPLACE "\n" ";" desktop_lines "${desktop}")
  string(REPLACE "\n" ";" jvm_lines "${jvm}")
  list(LENGTH desktop_lines n_desktop)
  list(LENGTH jvm_lines n_jvm)
  set(i 0)
  foreach(line IN LISTS desktop_lines)
    if(i LESS n_jvm)
      list(GET jvm_lines ${i} other)
    else()
      set(other "(no line)")
    endif()
    if(NOT line STREQUAL other)
      math(EXPR number "${i} + 1")
      message(FATAL_ERROR "${SCRIPT} ${variant}: line ${number} differs\n"
        "  desktop: ${line}\n  JVM:     ${other}")
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  if(NOT n_desktop EQUAL n_jvm)
    message(FATAL_ERROR "${SCRIPT} ${variant}: the JVM trace has ${n_jvm} lines, the desktop ${n_desktop}")
  endif()
  message(STATUS "${SCRIPT} ${variant}: ${n_desktop} lines, the same")
endforeach()
