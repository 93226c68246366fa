# What the web build links that the native build finds installed: the JSON
# library's headers (header-only, from the machine's package), the fast
# parser compiled from its Debian source (tools/web.sh fetches it into
# ZAMROSA_WEB_DEPS), and no threads.
set(ZAMROSA_WEB_DEPS "" CACHE PATH "The folder tools/web.sh fills with the web build's sources")
if(NOT EXISTS ${ZAMROSA_WEB_DEPS}/simdjson/simdjson.cpp)
  message(FATAL_ERROR "ZAMROSA_WEB_DEPS has no simdjson/simdjson.cpp: build the page with tools/web.sh")
endif()

add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${ZAMROSA_WEB_DEPS}/include)
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

add_library(simdjson STATIC ${ZAMROSA_WEB_DEPS}/simdjson/simdjson.cpp)
target_include_directories(simdjson SYSTEM PUBLIC ${ZAMROSA_WEB_DEPS}/simdjson)
# Its kernels are for 64-bit processors; wasm32 takes its portable one, said
# once here rather than in every file that includes it.
target_compile_options(simdjson PUBLIC "-Wno-#pragma-messages")
add_library(simdjson::simdjson ALIAS simdjson)

add_library(Threads::Threads INTERFACE IMPORTED)

# Exceptions are the engine's errors, thrown as WebAssembly's own (the
# browsers the page is for all have them): the JavaScript ones route every
# call that may throw through JavaScript and made a frame several times
# slower. libc++ 14's coroutines are its experimental ones, which clang 14
# warns of.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
