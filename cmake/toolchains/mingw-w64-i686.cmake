# Cross compiling for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686), the bitness
# of most boards' driver libraries. See MinGW-w64.cmake beside this file.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(mingw_triplet i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW-w64.cmake)
