# The reply scan, built from its sources with coverage so the fuzzer can steer.
add_executable(reply_scan_fuzz
  ${CMAKE_CURRENT_LIST_DIR}/ReplyScanFuzz.cpp
  ${PROJECT_SOURCE_DIR}/link/ReplyFrame.cpp
  ${PROJECT_SOURCE_DIR}/link/Crc16.cpp
  ${PROJECT_SOURCE_DIR}/link/Bytes.cpp
)
target_include_directories(reply_scan_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(reply_scan_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(reply_scan_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
