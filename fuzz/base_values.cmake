# What the Base page and kestro make of the sign's bytes: the clock of an "RBT" reply, the
# schedule times of a work block as pickers show them, and the list texts read back.
kestro_add_fuzzer(base_values_fuzz
  ${CMAKE_CURRENT_LIST_DIR}/BaseValuesFuzz.cpp
  ${PROJECT_SOURCE_DIR}/config/DecimalText.cpp
  ${PROJECT_SOURCE_DIR}/config/ListText.cpp
  ${PROJECT_SOURCE_DIR}/config/TimeSection.cpp
  ${PROJECT_SOURCE_DIR}/link/Bytes.cpp
  ${PROJECT_SOURCE_DIR}/link/CommandPayload.cpp
  ${PROJECT_SOURCE_DIR}/sign/ClockCommands.cpp
)
