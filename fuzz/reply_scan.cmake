# The reply scan, built from its sources with coverage so the fuzzer can steer.
kestro_add_fuzzer(reply_scan_fuzz
  ${CMAKE_CURRENT_LIST_DIR}/ReplyScanFuzz.cpp
  ${PROJECT_SOURCE_DIR}/link/ReplyFrame.cpp
  ${PROJECT_SOURCE_DIR}/link/Crc16.cpp
  ${PROJECT_SOURCE_DIR}/link/Bytes.cpp
)
