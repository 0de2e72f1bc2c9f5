# The server's request bodies: JSON to an operation's arguments, and a settings part laid over a
# sign's settings; the parsers they call come from the libraries.
kestro_add_fuzzer(request_bodies_fuzz
  ${CMAKE_CURRENT_LIST_DIR}/RequestBodiesFuzz.cpp
  ${PROJECT_SOURCE_DIR}/serve/RequestBodies.cpp
)
target_link_libraries(request_bodies_fuzz PRIVATE kestro_sign kestro_config kestro_link)
