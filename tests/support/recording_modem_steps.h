#pragma once
// A modem family's panel stand-in for the operation tests: it records the
// steps every modem panel shares; the family's stand-in derives from it and
// records its own.

#include <algorithm>
#include <string>
#include <vector>

namespace tolva::testing {

template <class FamilySteps>
class RecordingModemSteps : public FamilySteps {
 public:
  void BeginOperation() override { steps.push_back("BeginOperation"); }
  void EndOperation() override { steps.push_back("EndOperation"); }
  void DisableWrite() override { steps.push_back("DisableWrite"); }
  void DisablePortBox() override { steps.push_back("DisablePortBox"); }
  void DisableNetworkBox() override { steps.push_back("DisableNetworkBox"); }
  void ClearChangeMarks() override { steps.push_back("ClearChangeMarks"); }

  bool Did(const std::string& step) const { return std::find(steps.begin(), steps.end(), step) != steps.end(); }
  std::vector<std::string> steps;
};

}  // namespace tolva::testing
