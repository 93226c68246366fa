# The page's module: the web host on the engine, the app and the headless
# host (its script runs in the page too), with the stand-ins as the window
# has them, and the content packed beside it.
add_executable(zamrosa_web
  src/host/web/page.cpp
  src/host/web/web_draw.cpp
  src/host/web/web_host.cpp
  src/host/web/web_input.cpp
  src/host/web/web_main.cpp
  src/host/window/window_standins.cpp)
target_link_libraries(zamrosa_web PRIVATE zamrosa_host zamrosa_warnings)
set_target_properties(zamrosa_web PROPERTIES OUTPUT_NAME zamrosa SUFFIX .js)
target_link_options(zamrosa_web PRIVATE
  -sENVIRONMENT=web
  -sMODULARIZE=1
  -sEXPORT_NAME=createZamrosa
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ccall,UTF8ToString,allocateUTF8,HEAPF32
  -sEXPORTED_FUNCTIONS=_malloc,_free
  -lidbfs.js
  # The scenes and pictures, in one file the browser caches with the rest.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/content/scenes"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/content/assets")
file(GLOB_RECURSE ZAMROSA_WEB_CONTENT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/*
  ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET zamrosa_web APPEND PROPERTY LINK_DEPENDS ${ZAMROSA_WEB_CONTENT})
