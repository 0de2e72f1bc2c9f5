/*
 * Renders configuration blocks as JSON whose keys keep the order in which they are added. The work
 * and radar blocks start from their raw bytes as hex, then add named fields through the block's
 * accessors; the factory block is left entirely to FactoryJson. BlockJsonCollector plugs these
 * conversions into ReadConfiguration, so a read that stops early leaves an object holding just the
 * blocks that arrived.
 */
#include "sign/BlockJson.h"

#include <string>

#include "config/FactoryJson.h"
#include "config/ValueNames.h"
#include "link/Bytes.h"

namespace kestro {
namespace {

using Json = nlohmann::ordered_json;

// N comes from the block's own array, so the hex covers the whole block whatever its size.
template <std::size_t N>
Json WithHex(const std::array<std::uint8_t, N>& bytes) {
  Json json;
  json["hex"] = ToHex(bytes.data(), N);
  return json;
}

// The number is written even when it has no name; the Name key is then absent rather than empty,
// so a reader must treat it as optional.
void Named(Json& json, const std::string& key, NamedField field, int value) {
  json[key] = value;
  if (const auto name = ValueNameOf(field, value)) json[key + "Name"] = std::string(*name);
}

Json SectionJson(int index, const TimeSection& section) {
  Json json;
  json["name"] = std::string(TimeSectionName(index));
  json["enabled"] = section.IsOn();
  // The Other section gets no time keys at all, rather than times of zero.
  if (index != WorkBlock::kOtherSection) {
    json["startHour"] = section.startHour();
    json["startMinute"] = section.startMinute();
    json["endHour"] = section.endHour();
    json["endMinute"] = section.endMinute();
    json["start"] = section.StartText();
    json["end"] = section.EndText();
  }
  json["limitSpeed"] = section.limitSpeed();
  return json;
}

}  // namespace

Json BlockJson(const FactoryBlock& block) {
  return FactoryJson(block);
}

Json BlockJson(const WorkBlock& block) {
  Json json = WithHex(block.bytes);
  Json days;
  for (int day = 0; day < WorkBlock::kDays; ++day) {
    days[std::string(DayShortName(day))] = block.IsDayOn(day);
  }
  json["weekDays"] = days;
  // The position in the array is the section index, so Other is the fifth entry.
  Json sections = Json::array();
  for (int s = 0; s < WorkBlock::kSections; ++s)
    sections.push_back(SectionJson(s, block.sections(s)));
  json["sections"] = sections;
  json["cutSpeed"] = block.cutSpeed();
  Named(json, "limitMode", NamedField::LimitMode, block.limitMode());
  Named(json, "redMode", NamedField::RedMode, block.redMode());
  Named(json, "greenMode", NamedField::GreenMode, block.greenMode());
  json["redTime"] = block.redTime();
  json["greenTime"] = block.greenTime();
  json["thirdTime"] = block.thirdTime();
  Named(json, "brightnessMode", NamedField::BrightnessMode, block.brightnessMode());
  json["brightnessLevel"] = block.brightnessLevel();
  json["redLow"] = block.redLow();
  json["redHigh"] = block.redHigh();
  json["greenLow"] = block.greenLow();
  json["greenHigh"] = block.greenHigh();
  return json;
}

Json BlockJson(const RadarBlock& block) {
  Json json = WithHex(block.bytes);
  Named(json, "direction", NamedField::Direction, block.direction());
  json["range"] = block.range();
  Named(json, "speedUnit", NamedField::SpeedUnit, block.speedUnit());
  json["cosHorizontal"] = block.cosHorizontal();
  json["cosVertical"] = block.cosVertical();
  return json;
}

// Each block type has its own key, so a block delivered again replaces its earlier entry. The data
// is converted before returning because ReadConfiguration's reply buffer lasts only for the one
// step.
void BlockJsonCollector::OnConfigBlock(ConfigBlockType type, const std::uint8_t* data,
                                       std::int32_t length) {
  switch (type) {
    case ConfigBlockType::Factory:
      object_["factory"] = BlockJson(BlockFromBytes<FactoryBlock>(data, length));
      break;
    case ConfigBlockType::Work:
      object_["work"] = BlockJson(BlockFromBytes<WorkBlock>(data, length));
      break;
    case ConfigBlockType::Radar:
      object_["radar"] = BlockJson(BlockFromBytes<RadarBlock>(data, length));
      break;
  }
}

}  // namespace kestro
