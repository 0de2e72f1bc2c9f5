# kestro_httplib: cpp-httplib as its single header, for the Windows build (plain HTTP on Winsock,
# no TLS or compression). scripts/deps windows unpacks Debian's source package of the version the
# Linux build links into KESTRO_HTTPLIB_DIR.
if(TARGET kestro_httplib)
  return()
endif()
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(kestro_httplib_default $ENV{XDG_CACHE_HOME}/kestro/cpp-httplib/source)
else()
  set(kestro_httplib_default $ENV{HOME}/.cache/kestro/cpp-httplib/source)
endif()
set(KESTRO_HTTPLIB_DIR ${kestro_httplib_default} CACHE PATH
  "a folder holding cpp-httplib's single header httplib.h (scripts/deps windows makes one)")
if(NOT EXISTS ${KESTRO_HTTPLIB_DIR}/httplib.h)
  message(FATAL_ERROR "cpp-httplib's single header is not in ${KESTRO_HTTPLIB_DIR}: "
    "run scripts/deps windows, or set KESTRO_HTTPLIB_DIR")
endif()
file(STRINGS ${KESTRO_HTTPLIB_DIR}/httplib.h kestro_httplib_version
  REGEX "^#define CPPHTTPLIB_VERSION " LIMIT_COUNT 1)
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" kestro_httplib_version "${kestro_httplib_version}")
message(STATUS "cpp-httplib ${kestro_httplib_version} for Windows: ${KESTRO_HTTPLIB_DIR}")

# A folder holding the header alone, so that nothing else of the source reaches the include path.
set(kestro_httplib_include ${PROJECT_BINARY_DIR}/httplib)
file(MAKE_DIRECTORY ${kestro_httplib_include})
file(CREATE_LINK ${KESTRO_HTTPLIB_DIR}/httplib.h ${kestro_httplib_include}/httplib.h SYMBOLIC)
add_library(kestro_httplib INTERFACE)
target_include_directories(kestro_httplib SYSTEM INTERFACE ${kestro_httplib_include})
# poll() as Debian's build has it (WSAPoll on Windows), on Winsock; the queue of connections not
# yet taken as long as the system allows (serve/ListenSocket.h says why).
target_compile_definitions(kestro_httplib INTERFACE CPPHTTPLIB_USE_POLL
  CPPHTTPLIB_LISTEN_BACKLOG=SOMAXCONN)
target_link_libraries(kestro_httplib INTERFACE ws2_32)
