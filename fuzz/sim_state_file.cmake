# The simulator's state file reader and writer.
find_package(nlohmann_json REQUIRED)
kestro_add_fuzzer(sim_state_file_fuzz
  ${CMAKE_CURRENT_LIST_DIR}/SimStateFileFuzz.cpp
  ${PROJECT_SOURCE_DIR}/sim/StateFile.cpp
  ${PROJECT_SOURCE_DIR}/sim/SignState.cpp
  ${PROJECT_SOURCE_DIR}/sim/SignClock.cpp
  ${PROJECT_SOURCE_DIR}/link/Bytes.cpp
  ${PROJECT_SOURCE_DIR}/config/JsonNesting.cpp
  ${PROJECT_SOURCE_DIR}/link/SafeWrite.cpp
)
target_link_libraries(sim_state_file_fuzz PRIVATE nlohmann_json::nlohmann_json)
