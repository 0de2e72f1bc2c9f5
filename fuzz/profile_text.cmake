# The settings file's reader and writer (in memory), and the decimal reading of its values.
kestro_add_fuzzer(profile_text_fuzz
  ${CMAKE_CURRENT_LIST_DIR}/ProfileTextFuzz.cpp
  ${PROJECT_SOURCE_DIR}/config/ProfileText.cpp
  ${PROJECT_SOURCE_DIR}/config/DecimalText.cpp
)
