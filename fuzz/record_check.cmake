# kestro verify's reader of download records (.json and .sha256), from its sources.
find_package(nlohmann_json REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
kestro_add_fuzzer(record_check_fuzz
  ${CMAKE_CURRENT_LIST_DIR}/RecordCheckFuzz.cpp
  ${PROJECT_SOURCE_DIR}/sign/RecordCheck.cpp
  ${PROJECT_SOURCE_DIR}/sign/Sha256.cpp
  ${PROJECT_SOURCE_DIR}/sign/Sha256Hex.cpp
  ${PROJECT_SOURCE_DIR}/config/JsonNesting.cpp
)
target_link_libraries(record_check_fuzz PRIVATE nlohmann_json::nlohmann_json OpenSSL::Crypto)
