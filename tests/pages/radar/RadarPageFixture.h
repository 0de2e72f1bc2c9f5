#pragma once
// The Radar page in a sheet, offscreen, with its controls built: what every Radar page test
// starts from.

#include <gtest/gtest.h>

#include <QPushButton>

#include "pages/radar/CRadarPage.h"
#include "tests/pages/radar/RadarControlIds.h"
#include "tests/pages/support/PageFixture.h"

namespace kestro::test {

class RadarPageFixture : public PageFixture<CRadarPage> {
 protected:
  QPushButton* Button(int id) { return Control<QPushButton>(id); }
};

}  // namespace kestro::test
