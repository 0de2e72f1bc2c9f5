#pragma once
// The sign's three configuration blocks read in one go, and the settings file they make.

#include <ctime>
#include <string>

#include "config/FactoryBlock.h"
#include "config/RadarBlock.h"
#include "config/SettingsFile.h"
#include "config/WorkBlock.h"
#include "sign/SignRequest.h"

namespace kestro {

struct SignSnapshot {
  FactoryBlock factory;
  WorkBlock work;
  RadarBlock radar;

  SignSettings Settings() const { return SettingsOf(work, radar); }
};

struct SnapshotRead {
  LinkResult result = kLinkOk;  // the first failure; the snapshot counts only when 0
  SignSnapshot snapshot;
};

// "RF", "RW", "RR" as the configuration read sends them.
SnapshotRead ReadSignSnapshot(RequestSender& sender);

// The settings file of a snapshot, saved at time over link.
SettingsFile SettingsFileOf(const SignSnapshot& snapshot, const std::string& link,
                            std::time_t time);

}  // namespace kestro
