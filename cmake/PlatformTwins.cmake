# The one way a room picks its platform's sources. A platform twin is a source with a Windows
# file of the same name in the room's windows/ folder: the Windows build takes windows/NAME,
# every other build NAME. Sources that only one platform has are named for it.
#
#   kestro_platform_sources(TARGET
#     TWINS   Socket.cpp SerialPort.cpp        # windows/Socket.cpp on Windows
#     LINUX   SerialPortList.cpp               # only off Windows
#     WINDOWS windows/WinText.cpp)             # only on Windows
function(kestro_platform_sources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "TWINS;LINUX;WINDOWS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kestro_platform_sources: unknown ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(sources ${arg_TWINS})
  if(WIN32)
    list(TRANSFORM sources PREPEND windows/)
    list(APPEND sources ${arg_WINDOWS})
  else()
    list(APPEND sources ${arg_LINUX})
  endif()
  foreach(source ${sources})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
      message(FATAL_ERROR "kestro_platform_sources: ${source} is missing in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
  endforeach()
  target_sources(${target} PRIVATE ${sources})
endfunction()
