#pragma once
// One CSV line cut into its fields: comma-separated; a field in double quotes may hold commas
// (its quotes are dropped, a doubled quote inside stays doubled: no value we read holds one).

#include <string_view>
#include <vector>

namespace kestro {

// fields is cleared and refilled with views into line.
void SplitCsvFields(std::string_view line, std::vector<std::string_view>& fields);

}  // namespace kestro
