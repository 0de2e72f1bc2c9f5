# A fleet's inventory reader, built from its source with coverage; the link's parsers it calls
# come from the library.
kestro_add_fuzzer(inventory_fuzz
  ${CMAKE_CURRENT_LIST_DIR}/InventoryFuzz.cpp
  ${PROJECT_SOURCE_DIR}/fleet/Inventory.cpp
)
target_link_libraries(inventory_fuzz PRIVATE kestro_link)
