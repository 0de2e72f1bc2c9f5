# The Windows build: the Qt-free core, kestro and their Qt-free unit tests. Debian packages no
# Qt, OpenSSL or GoogleTest for mingw-w64, so the desktop tool and the simulator stay out, the
# SHA-256 comes from the system (CNG), and GoogleTest is built from its Debian source.
set(KESTRO_BUILD_GUI OFF CACHE BOOL "" FORCE)
set(KESTRO_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(KESTRO_FUZZ OFF CACHE BOOL "" FORCE)
# Resource scripts (kestro.exe's version) with the toolchain's windres.
enable_language(RC)

# Windows 10's API (the console, CNG, the Bluetooth calls); Unicode names throughout.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN
  NOMINMAX)
# The C runtime's names for the POSIX time calls the core makes: gmtime_r and localtime_r come
# with the thread-safe functions, timegm is _mkgmtime.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS timegm=_mkgmtime)

# The header-only libraries from Debian's /usr/include, without the rest of it (the host's C
# headers must not reach a Windows build): each gets a folder of its own holding only it.
set(kestro_header_only ${PROJECT_BINARY_DIR}/header-only)
foreach(entry "nlohmann_json:nlohmann" "CLI11:CLI")
  string(REPLACE ":" ";" pair ${entry})
  list(GET pair 0 package)
  list(GET pair 1 folder)
  file(MAKE_DIRECTORY ${kestro_header_only}/${package})
  file(CREATE_LINK /usr/include/${folder} ${kestro_header_only}/${package}/${folder} SYMBOLIC)
  file(WRITE ${kestro_header_only}/${package}/${package}Config.cmake
    "if(NOT TARGET ${package}::${package})\n"
    "  add_library(${package}::${package} INTERFACE IMPORTED)\n"
    "  set_target_properties(${package}::${package} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES\n"
    "    ${kestro_header_only}/${package})\n"
    "endif()\n")
  set(${package}_DIR ${kestro_header_only}/${package} CACHE PATH "" FORCE)
endforeach()



