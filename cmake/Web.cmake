# The browser build (emscripten): what the host's packages give the other builds comes from here.
# No tests, benchmarks or desktop window; JSON is the host's header-only library, seen through a
# folder of its own so that no other host header is on the include path; no threads (the browser
# build runs on the page's one thread).
set(FRUITCUP_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(FRUITCUP_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(FRUITCUP_BUILD_DESKTOP OFF CACHE BOOL "" FORCE)

find_path(FRUITCUP_HOST_JSON_DIR nlohmann/json.hpp PATHS /usr/include /usr/local/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(web_json_include "${CMAKE_BINARY_DIR}/host-json")
file(MAKE_DIRECTORY "${web_json_include}")
file(CREATE_LINK "${FRUITCUP_HOST_JSON_DIR}/nlohmann" "${web_json_include}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_json_include}")

add_library(Threads::Threads INTERFACE IMPORTED)

# The library's missing floating-point text conversions, before every source file; WebAssembly
# tail calls, which coroutines' symmetric transfer needs (every current browser has them).
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/engine/backends/web/LibcxxCharConv.h" -mtail-call
                    -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call)
