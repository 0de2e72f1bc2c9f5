# The configuration block views and kestro's text and JSON renderings of them.
find_package(nlohmann_json REQUIRED)
kestro_add_fuzzer(config_blocks_fuzz
  ${CMAKE_CURRENT_LIST_DIR}/ConfigBlocksFuzz.cpp
  ${PROJECT_SOURCE_DIR}/sign/BlockJson.cpp
  ${PROJECT_SOURCE_DIR}/cli/BlockText.cpp
  ${PROJECT_SOURCE_DIR}/cli/FieldText.cpp
  ${PROJECT_SOURCE_DIR}/config/DecimalText.cpp
  ${PROJECT_SOURCE_DIR}/config/FactoryFields.cpp
  ${PROJECT_SOURCE_DIR}/config/FactoryJson.cpp
  ${PROJECT_SOURCE_DIR}/config/ListText.cpp
  ${PROJECT_SOURCE_DIR}/config/TimeSection.cpp
  ${PROJECT_SOURCE_DIR}/config/ValueNames.cpp
  ${PROJECT_SOURCE_DIR}/config/WorkBlock.cpp
  ${PROJECT_SOURCE_DIR}/link/Bytes.cpp
)
target_link_libraries(config_blocks_fuzz PRIVATE nlohmann_json::nlohmann_json)
