# The Windows build: GoogleTest compiled from Debian's sources with the cross compiler, CLI11 and
# nlohmann-json taken as headers from the build machine (they are header-only), the engine, the
# Windows platform layer, zorvane-cli.exe and the tests that run under Wine.

set(ZORVANE_BUILD_BENCH OFF)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Only these two folders of the build machine's headers, never /usr/include as a whole.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
file(CREATE_LINK /usr/include/CLI ${host_headers}/CLI SYMBOLIC)
file(CREATE_LINK /usr/include/nlohmann ${host_headers}/nlohmann SYMBOLIC)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${host_headers})

add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE _WIN32_WINNT=0x0A00)

add_subdirectory(src)
add_library(zorvane_nec STATIC tools/nec/nec_encoder.cpp)
target_include_directories(zorvane_nec PUBLIC ${CMAKE_SOURCE_DIR}/tools)

enable_testing()
add_subdirectory(tests)
