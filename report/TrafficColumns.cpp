/*
 * Finds the field index of each role in a header row. A fixed table ties each role to the user's
 * name for it, its slot in the result and its usual spellings; matching reduces names to keys,
 * resolves the roles in turn and then checks the rules between columns. The first failure returns
 * a refusal and no map.
 */
#include "report/TrafficColumns.h"

#include <array>
#include <initializer_list>

namespace kestro {
namespace {

struct Role {
  const char* what;  // as a refusal names it
  const std::string ColumnNames::*given;
  int ColumnMap::*index;
  std::initializer_list<const char*> usual;  // keys, already without case and blanks
};

const std::array<Role, 6>& Roles() {
  static const std::array<Role, 6> kRoles{{
      {"speed", &ColumnNames::speed, &ColumnMap::speed, {"speed"}},
      {"date", &ColumnNames::date, &ColumnMap::date, {"date"}},
      {"time", &ColumnNames::time, &ColumnMap::time, {"time"}},
      {"timestamp", &ColumnNames::timestamp, &ColumnMap::timestamp, {"timestamp", "datetime"}},
      {"limit", &ColumnNames::limit, &ColumnMap::limit, {"limit", "speedlimit"}},
      {"direction", &ColumnNames::direction, &ColumnMap::direction, {"direction", "dir"}},
  }};
  return kRoles;
}

}  // namespace

// Also drops double quotes, so a quoted heading matches. Only ASCII letters are lowered; other
// bytes stay as they are.
std::string ColumnKey(std::string_view name) {
  std::string key;
  for (char c : name) {
    if (c == ' ' || c == '\t' || c == '"') continue;
    key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return key;
}

ColumnMatch MatchColumns(const std::vector<std::string_view>& header, const ColumnNames& names) {
  std::vector<std::string> keys;
  for (std::string_view name : header) keys.push_back(ColumnKey(name));
  ColumnMap map;
  map.fieldCount = static_cast<int>(header.size());
  for (const Role& role : Roles()) {
    const std::string& given = names.*role.given;
    int found = -1;
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
      bool fits = false;
      if (!given.empty()) {
        // A given name replaces the usual ones instead of adding to them.
        fits = keys[i] == ColumnKey(given);
      } else {
        for (const char* usual : role.usual) fits = fits || keys[i] == usual;
      }
      if (!fits) continue;
      // The scan goes on after a hit to catch this: "Limit" and "Speed Limit" both fit the limit.
      if (found >= 0) return {std::nullopt, std::string("two columns for the ") + role.what};
      found = i;
    }
    // An absent column nobody named just stays -1.
    if (found < 0 && !given.empty()) {
      return {std::nullopt, "no column named \"" + given + "\" for the " + role.what};
    }
    map.*role.index = found;
  }
  if (map.speed < 0) return {std::nullopt, "no speed column"};
  // A timestamp column stands for both; a second source of the date would be a guess.
  if (map.timestamp >= 0 && (map.date >= 0 || map.time >= 0)) {
    return {std::nullopt, "both a timestamp column and a date or time column"};
  }
  return {map, {}};
}

}  // namespace kestro
