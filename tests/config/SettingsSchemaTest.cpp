#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/SettingsSchema.h"

namespace kestro {
namespace {

// Clients build their controls from the schema: every group lists its fields, even a group of one.
TEST(SettingsSchema, EveryGroupListsItsFields) {
  const auto schema = SettingsSchemaJson();
  std::set<std::string> paths;
  ASSERT_EQ(schema["groups"].size(), 10u);
  for (const auto& group : schema["groups"]) {
    SCOPED_TRACE(group["group"].get<std::string>());
    ASSERT_TRUE(group["fields"].is_array());
    ASSERT_FALSE(group["fields"].empty());
    for (const auto& field : group["fields"]) {
      EXPECT_TRUE(field.contains("path") && field.contains("label") && field.contains("type"));
      EXPECT_TRUE(paths.insert(field["path"].get<std::string>()).second);
    }
  }
  const auto& range = schema["groups"][4];
  EXPECT_EQ(range["group"], "radar.range");
  EXPECT_EQ(range["fields"][0]["min"], 1);
  EXPECT_EQ(range["fields"][0]["max"], 9);
  EXPECT_EQ(schema["groups"][9]["fields"][0]["choices"][2], "Limit Middle");
}

}  // namespace
}  // namespace kestro
