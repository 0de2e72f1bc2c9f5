#pragma once
// What kestro fleet shows while and after it runs.
//   terminal   one live line per running sign ("north-02  12.3 s  file 2 of 5"), redrawn in
//              place; a line per sign as it ends; at the end the table.
//   otherwise  the table alone, at the end.
//   --json     JSON Lines on standard output, one object per sign as it ends (FleetResults.h);
//              no table.

#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "fleet/FleetResults.h"

namespace kestro::cli {

void PrintFleetTable(std::ostream& out, const std::vector<InventorySign>& signs,
                     const std::vector<SignRun>& runs, const std::vector<FleetSignReport>& reports);

class FleetPrinter : public SignPoolObserver {
 public:
  FleetPrinter(const std::vector<InventorySign>& signs, const std::vector<FleetSignReport>& reports,
               bool json, bool live)
      : signs_(signs), reports_(reports), json_(json), live_(live) {}
  void OnSignEnded(const SignRun& run) override;
  void OnTick(const std::vector<RunningSign>& running) override;
  // Takes the live lines away before the table.
  void Finish();

 private:
  void ClearLive();

  const std::vector<InventorySign>& signs_;
  const std::vector<FleetSignReport>& reports_;
  bool json_;
  bool live_;
  std::size_t liveLines_ = 0;
};

}  // namespace kestro::cli
