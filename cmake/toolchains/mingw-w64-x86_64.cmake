# Cross-builds for 64-bit Windows with Debian's MinGW-w64 compilers (the posix-thread flavour,
# which std::thread needs). scripts/build-windows.sh passes the folder of the dependencies it
# built as KOLMI_WINDOWS_PREFIX; only that folder is searched for libraries and packages.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-ar)
set(CMAKE_RANLIB x86_64-w64-mingw32-ranlib)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${KOLMI_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No DLL of the compiler's run-time beside the programs: link it in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# pkg-config reads the dependencies' own files and gives what a static link needs. The checks'
# small projects read this file again, in the same process, and are given the folder too, so
# that they do not point pkg-config elsewhere.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KOLMI_WINDOWS_PREFIX)
if(KOLMI_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${KOLMI_WINDOWS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
set(PKG_CONFIG_ARGN --static)

# Build steps that run a program of the build (the font and icon builders, test discovery)
# run it under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
