#pragma once
// The causes the Communication page shows under its own messages ("Com Open Failed", "Read
// Config Error"), which stay exactly as they always were.

#include <QString>
#include <string>

#include "sign/ConfigRead.h"

namespace kestro {

// device: the text of the port list (empty when nothing is chosen); failure: why it did not open
// (OpenLinkTo's text); anyDevice: whether the list offers any device at all.
QString SerialOpenFailureDetail(const std::string& device, const std::string& failure,
                                bool anyDevice);

// Which block did not arrive, and linkDetail (the code's meaning, as CMainSheet gives it).
QString ReadConfigFailureDetail(const ConfigReadOutcome& outcome, const QString& linkDetail);

}  // namespace kestro
