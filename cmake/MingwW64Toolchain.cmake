# Builds for 64-bit Windows with Debian's mingw-w64 g++ (the posix-threads flavour, for
# std::thread): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/MingwW64Toolchain.cmake (scripts/windows).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(kestro_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kestro_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kestro_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${kestro_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${kestro_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe that runs on any Windows machine: the C++ runtime and winpthreads linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
