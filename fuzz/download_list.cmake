# The download's list parser and name rules, built from their sources with coverage.
kestro_add_fuzzer(download_list_fuzz
  ${CMAKE_CURRENT_LIST_DIR}/DownloadListFuzz.cpp
  ${PROJECT_SOURCE_DIR}/sign/FileList.cpp
  ${PROJECT_SOURCE_DIR}/link/Bytes.cpp
  ${PROJECT_SOURCE_DIR}/link/LocalNameRules.cpp
  ${PROJECT_SOURCE_DIR}/link/SystemNameRules.cpp
)
