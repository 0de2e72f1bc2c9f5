#pragma once
// The core's texts begin in lower case, as one line of kestro's does; in a box they begin a
// sentence: "BlueZ is not running" stays, "no data files" gives "No data files".

#include <QString>
#include <string>

namespace kestro {

QString Sentence(const std::string& text);

}  // namespace kestro
