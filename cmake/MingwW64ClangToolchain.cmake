# The Windows tests' build: clang for 64-bit Windows on the C++ library and runtime of Debian's
# mingw-w64 g++ (posix threads), linked by lld: at -O0 the tests' build takes a little over half
# the processor time of g++ at -Og with GNU ld. kestro.exe as shipped is g++'s
# (MingwW64Toolchain.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(kestro_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${kestro_mingw})
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${kestro_mingw})
set(CMAKE_RC_COMPILER ${kestro_mingw}-windres)

# clang looks for g++'s C++ library under a folder named by the version alone; Debian names it
# VERSION-posix.
file(GLOB kestro_mingw_gcc LIST_DIRECTORIES true /usr/lib/gcc/${kestro_mingw}/*-posix)
if(NOT kestro_mingw_gcc)
  message(FATAL_ERROR "no /usr/lib/gcc/${kestro_mingw}/VERSION-posix: the mingw-w64 g++ with "
    "posix threads is missing (scripts/deps windows installs it)")
endif()
# The newest, when several versions are installed.
list(SORT kestro_mingw_gcc COMPARE NATURAL ORDER DESCENDING)
list(GET kestro_mingw_gcc 0 kestro_mingw_gcc)
set(kestro_cxx ${kestro_mingw_gcc}/include/c++)
# As the library was built: type equality out of line (inline, clang's copy and the library's
# would be two definitions to lld), and thread-local variables emulated (std::call_once's).
set(CMAKE_CXX_FLAGS_INIT
  "-nostdinc++ -isystem ${kestro_cxx} -isystem ${kestro_cxx}/${kestro_mingw} -isystem ${kestro_cxx}/backward -D__GXX_TYPEINFO_EQUALITY_INLINE=0 -femulated-tls")

set(CMAKE_FIND_ROOT_PATH /usr/${kestro_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe that runs on any Windows machine: the C++ runtime and winpthreads linked in.
# (The compile flags above reach the link line too, where -nostdinc++ means nothing.)
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-fuse-ld=lld -L${kestro_mingw_gcc} -static -static-libgcc -static-libstdc++ -Wno-unused-command-line-argument")
set(CMAKE_CXX_STANDARD_LIBRARIES_INIT "-lpthread")
