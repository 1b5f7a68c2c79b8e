#include "cli/signal_json.h"

#include "devices/g14/signal_text.h"

namespace tolva::cli {

Json SignalJson(int cycle, const TTestSignalData& data, bool withNetwork) {
  Json j;
  j["Cycle"] = cycle;
  j["Operator"] = data.OperatorName;
  j["SignalLevel"] = data.SignalLevel;
  j["ErrorRate"] = data.ErrorRate;
  if (withNetwork) {
    j["IpAddress"] = data.IpAddress;
    j["Registered"] = IsRegistered(data);
  }
  // The texts the panel shows, with a point for the decimal separator.
  j["LevelText"] = SignalLevelText(data, ".");
  j["ErrorsText"] = SignalErrorsText(data, ".");
  return WithFormerKeys(std::move(j));
}

}  // namespace tolva::cli
