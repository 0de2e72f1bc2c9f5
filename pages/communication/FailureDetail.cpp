/*
 * Builds the explanatory text that goes with a failed serial open or a failed configuration read,
 * purely from the arguments and the kConfigReadSteps table.
 */
#include "pages/communication/FailureDetail.h"

#include "link/LinkResult.h"

namespace kestro {
namespace {

const char* BlockName(ConfigBlockType type) {
  switch (type) {
    case ConfigBlockType::Factory:
      return "factory";
    case ConfigBlockType::Work:
      return "work";
    case ConfigBlockType::Radar:
      return "radar";
  }
  // Reached only by a value outside the enumerators; with no default label, a compiler can warn
  // when a new block type is left out.
  return "";
}

}  // namespace

QString SerialOpenFailureDetail(const std::string& device, const std::string& failure,
                                bool anyDevice) {
  // The page tries no open when the path is empty, so failure holds no text then and the advice
  // has to come from anyDevice.
  if (device.empty()) {
    return anyDevice ? QStringLiteral("No serial port is chosen in the Port list.")
                     : QStringLiteral(
                           "This machine has no serial device (none of /dev/ttyS*, ttyUSB*, "
                           "ttyACM*, rfcomm*). Plug in the sign's cable adapter, then open the "
                           "Port list again.");
  }
  return QString::fromStdString(failure);
}

QString ReadConfigFailureDetail(const ConfigReadOutcome& outcome, const QString& linkDetail) {
  // blocksRead doubles as the index of the step that failed: 1 means step 0 arrived and step 1 did
  // not. Any other count names no step, and this check keeps the index below in range.
  if (outcome.blocksRead < 0 || outcome.blocksRead >= static_cast<int>(kConfigReadSteps.size())) {
    return linkDetail;
  }
  const ConfigBlockStep& step = kConfigReadSteps[static_cast<std::size_t>(outcome.blocksRead)];
  QString detail = QStringLiteral("The %1 block (\"%2\") did not arrive: %3.\n")
                       .arg(QLatin1String(BlockName(step.type)), QLatin1String(step.command),
                            QString::fromStdString(LinkErrorText(outcome.result)));
  // These sentences rely on the table starting with factory, then work; a count of 0 adds nothing.
  if (outcome.blocksRead == 1) {
    detail += QStringLiteral("The factory block before it arrived.\n");
  } else if (outcome.blocksRead == 2) {
    detail += QStringLiteral("The factory and work blocks before it arrived and are shown.\n");
  }
  return detail + linkDetail;
}

}  // namespace kestro
