# The simulator's frame finder, request handler, fault plan and state text, built from their
# sources with coverage.
find_package(nlohmann_json REQUIRED)
kestro_add_fuzzer(sim_frame_finder_fuzz
  ${CMAKE_CURRENT_LIST_DIR}/SimFrameFinderFuzz.cpp
  ${PROJECT_SOURCE_DIR}/sim/FrameFinder.cpp
  ${PROJECT_SOURCE_DIR}/sim/Handle.cpp
  ${PROJECT_SOURCE_DIR}/sim/FileCommands.cpp
  ${PROJECT_SOURCE_DIR}/sim/DataFiles.cpp
  ${PROJECT_SOURCE_DIR}/sim/Faults.cpp
  ${PROJECT_SOURCE_DIR}/sim/SignClock.cpp
  ${PROJECT_SOURCE_DIR}/sim/SignCommands.cpp
  ${PROJECT_SOURCE_DIR}/sim/SignLog.cpp
  ${PROJECT_SOURCE_DIR}/sim/SignSim.cpp
  ${PROJECT_SOURCE_DIR}/sim/SignState.cpp
  ${PROJECT_SOURCE_DIR}/sim/StateFile.cpp
  ${PROJECT_SOURCE_DIR}/config/JsonNesting.cpp
  ${PROJECT_SOURCE_DIR}/link/CommandFrame.cpp
  ${PROJECT_SOURCE_DIR}/link/CommandPayload.cpp
  ${PROJECT_SOURCE_DIR}/link/ReplyFrame.cpp
  ${PROJECT_SOURCE_DIR}/link/Crc16.cpp
  ${PROJECT_SOURCE_DIR}/link/Bytes.cpp
  ${PROJECT_SOURCE_DIR}/link/SafeWrite.cpp
)
target_link_libraries(sim_frame_finder_fuzz PRIVATE nlohmann_json::nlohmann_json)
