# What the MinGW-w64 toolchain files share; each sets `mingw_triplet` and includes this file.
# The -posix compilers of Debian's MinGW-w64, so the standard library's threads are there if the
# code uses them. Everything is linked statically, so the programs run under Wine and on Windows
# without the compiler's own DLLs.
#
# SWITCHBOARD_MINGW_PREFIX (a CMake or an environment variable): the folder with wxWidgets and
# libsndfile built for this compiler (tools/windows/build-deps makes it). wx-config, pkg-config
# and find_package then look there. Without it, only the core and the driver binding build.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

if(NOT SWITCHBOARD_MINGW_PREFIX AND DEFINED ENV{SWITCHBOARD_MINGW_PREFIX})
    set(SWITCHBOARD_MINGW_PREFIX "$ENV{SWITCHBOARD_MINGW_PREFIX}")
endif()
# The checks that CMake compiles in projects of their own see the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SWITCHBOARD_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only Windows libraries, never the build machine's own.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${mingw_triplet}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
if(SWITCHBOARD_MINGW_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH ${SWITCHBOARD_MINGW_PREFIX})
    list(APPEND CMAKE_PREFIX_PATH ${SWITCHBOARD_MINGW_PREFIX})
    set(wxWidgets_CONFIG_EXECUTABLE ${SWITCHBOARD_MINGW_PREFIX}/bin/wx-config)
    set(ENV{PKG_CONFIG_LIBDIR} ${SWITCHBOARD_MINGW_PREFIX}/lib/pkgconfig)
endif()

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
