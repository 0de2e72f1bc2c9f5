# The settings file's reader and writer, in memory.
kestro_add_fuzzer(settings_file_fuzz
  ${CMAKE_CURRENT_LIST_DIR}/SettingsFileFuzz.cpp
  ${PROJECT_SOURCE_DIR}/config/SettingsFileParse.cpp
  ${PROJECT_SOURCE_DIR}/config/SettingsFileText.cpp
  ${PROJECT_SOURCE_DIR}/config/SettingEntries.cpp
  ${PROJECT_SOURCE_DIR}/config/FactoryJson.cpp
  ${PROJECT_SOURCE_DIR}/config/FactoryFields.cpp
  ${PROJECT_SOURCE_DIR}/config/ValueNames.cpp
  ${PROJECT_SOURCE_DIR}/config/ListText.cpp
  ${PROJECT_SOURCE_DIR}/config/DecimalText.cpp
  ${PROJECT_SOURCE_DIR}/config/TimeSection.cpp
  ${PROJECT_SOURCE_DIR}/config/WorkBlock.cpp
  ${PROJECT_SOURCE_DIR}/link/Bytes.cpp
)
