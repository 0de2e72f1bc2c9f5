# The port list's readers of outside texts: a simulator's announcement and a USB device's own
# names and numbers from sysfs.
find_package(nlohmann_json REQUIRED)
kestro_add_fuzzer(serial_port_info_fuzz
  ${CMAKE_CURRENT_LIST_DIR}/SerialPortInfoFuzz.cpp
  ${PROJECT_SOURCE_DIR}/link/SimPtyAnnouncement.cpp
  ${PROJECT_SOURCE_DIR}/link/UsbSerialInfo.cpp
)
target_link_libraries(serial_port_info_fuzz PRIVATE nlohmann_json::nlohmann_json)
