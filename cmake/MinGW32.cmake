# Cross-compiles for 32-bit Windows with Debian's MinGW-w64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
get_filename_component(CMAKE_CROSSCOMPILING_EMULATOR ../tools/wine ABSOLUTE BASE_DIR ${CMAKE_CURRENT_LIST_DIR})
