# The reader of download records (.json and .sha256) that kestro verify and the report share.
find_package(nlohmann_json REQUIRED)
kestro_add_fuzzer(record_check_fuzz
  ${CMAKE_CURRENT_LIST_DIR}/RecordCheckFuzz.cpp
  ${PROJECT_SOURCE_DIR}/config/RecordRead.cpp
  ${PROJECT_SOURCE_DIR}/config/RecordFormat.cpp
  ${PROJECT_SOURCE_DIR}/config/Sha256Hex.cpp
  ${PROJECT_SOURCE_DIR}/config/JsonNesting.cpp
  ${PROJECT_SOURCE_DIR}/link/Bytes.cpp
  ${PROJECT_SOURCE_DIR}/link/LocalNameRules.cpp
  ${PROJECT_SOURCE_DIR}/link/SystemNameRules.cpp
)
target_link_libraries(record_check_fuzz PRIVATE nlohmann_json::nlohmann_json)
