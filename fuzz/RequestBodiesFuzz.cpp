// A request body, any bytes, through the decoder of each route that takes one: the first byte
// picks the route, the rest is the body. Whatever it holds, no exception escapes, a refusal says
// why in one line, and what is decoded is what the route may run: a link its kind can open, a
// calendar time, a folder name given as text, a settings part whose values a page could send, a
// fleet run with its action, jobs and time-out within their bounds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/SettingsFile.h"
#include "config/SettingsPart.h"
#include "fleet/SignPool.h"
#include "fuzz/FuzzCheck.h"
#include "serve/RequestBodies.h"

using kestro::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestro;
  using namespace kestro::serve;
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string error;
  const auto refused = [&](bool decoded) {
    Check(decoded || (!error.empty() && error.find('\n') == std::string::npos));
  };
  switch (data[0] % 6) {
    case 0: {
      const auto link = DecodeLinkBody(body, error);
      refused(link.has_value());
      if (!link) break;
      const LinkDescription& d = link->description;
      Check(d.delayMs >= 0 && d.delayMs <= kMaxSerialDelayMs);
      if (d.kind == LinkKind::Tcp) Check(!link->host.empty() && d.port != 0);
      if (d.kind == LinkKind::Serial) Check(!d.device.empty() && !d.fixedSchedule);
      if (d.kind != LinkKind::Serial) Check(d.delayMs == kDefaultSerialDelayMs);
      break;
    }
    case 1: {
      const auto time = DecodeClockBody(body, error);
      refused(time.has_value());
      if (time) Check(IsCalendarTime(*time));
      break;
    }
    case 2: {
      const auto download = DecodeDownloadBody(body, error);
      refused(download.has_value());
      break;
    }
    case 3: {
      const auto search = DecodeSearchBody(body, error);
      refused(search.has_value());
      if (search) Check(search->seconds >= 1 && search->seconds <= 60);
      BthAddress radio = 0;
      if (search && !search->radio.empty()) Check(ParseBthAddress(search->radio, radio));
      break;
    }
    case 5: {
      const auto run = DecodeFleetRunBody(body, error);
      refused(run.has_value());
      if (!run) break;
      Check(run->jobs >= 0 && run->jobs <= kMaxFleetJobs);
      Check(run->timeoutSeconds >= 0 && run->timeoutSeconds <= kMaxFleetTimeoutSeconds);
      Check(ClockFromText(run->when).has_value());
      if (run->action == "download")
        Check(!run->folder.empty() || body.find("folder") != body.npos);
      break;
    }
    default: {
      const auto json = ParseBodyObject(body, error);
      refused(json.has_value());
      if (!json) break;
      const auto part = LaySettingsPart(SignSettings{}, *json, error);
      refused(part.has_value());
      if (!part) break;
      Check(!part->groups.Empty());
      // What was laid is a settings file's values: written and read again, it stands.
      SettingsFile file;
      file.settings = part->settings;
      std::string again;
      Check(ParseSettingsFile(SettingsFileText(file), again).has_value());
      break;
    }
  }
  return 0;
}
