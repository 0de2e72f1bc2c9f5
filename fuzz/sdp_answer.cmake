# The SDP answer reader and channel search of the Bluetooth opener; seeds in seeds/sdp_answer_fuzz.
kestro_add_fuzzer(sdp_answer_fuzz
  ${CMAKE_CURRENT_LIST_DIR}/SdpAnswerFuzz.cpp
  ${PROJECT_SOURCE_DIR}/link/SdpSerialPort.cpp
  ${PROJECT_SOURCE_DIR}/link/Bytes.cpp
)
