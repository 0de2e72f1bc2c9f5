#pragma once
// Which known word a mistyped one was meant to be, for "did you mean ...?".

#include <optional>
#include <string>
#include <vector>

namespace kestro::cli {

// The candidate closest to word by edits (a letter added, dropped, changed, or two letters
// swapped), when at most a third of word's letters (at least one) differ; the first of equals.
// Nothing when none is that close.
std::optional<std::string> NearestWord(const std::string& word,
                                       const std::vector<std::string>& candidates);

}  // namespace kestro::cli
