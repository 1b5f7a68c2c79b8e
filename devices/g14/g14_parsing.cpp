/*
 * Cuts the modem's AT answers into fields and derives the values the G14 read and signal test use.
 * The network readers split an answer with SplitDelimited and pick a fixed item through ItemAt,
 * which throws WorkerError instead of reading past the list, so a short answer ends the worker's
 * operation. CutField serves the signal-test answers, DecideModemState compares what was read with
 * the default profile, and the two mask helpers hide the PPP password before a command or value is
 * shown.
 */
#include "devices/g14/g14_parsing.h"

#include <algorithm>
#include <string_view>

#include "core/link/answer_text.h"
#include "core/link/model_codes.h"
#include "core/ops/worker.h"

namespace tolva {

namespace {

std::string WithoutQuotes(std::string text) {
  // Every double quote is removed wherever it stands, so quoted items compare as plain text.
  text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
  return text;
}

std::string ItemAt(const std::vector<std::string>& items, size_t index) {
  // The index counts from 0, and the message names the index that was missing.
  if (index >= items.size()) throw WorkerError("List index (" + std::to_string(index) + ") out of bounds");
  return items[index];
}

int ToIntOrZero(const std::string& field) {
  const std::string text = TrimBlanks(field);
  if (text.empty()) return 0;
  const auto value = ParseWholeNumber(text);
  if (!value) throw WorkerError("\"" + text + "\" is not a valid integer value");
  // A blank field reads as 0, and 99 does too, so "+CSQ: 99,99" gives level 0 and error rate 0.
  return *value == 99 ? 0 : *value;
}

}  // namespace

// Every delimiter closes the current field, so empty fields count. CutField("+CSQ: 17,3", ",:", 2)
// returns " 17" with its blank, which ToIntOrZero trims; field 3 is "3", caught by the check after
// the loop since no delimiter closes it. A k of 0 or below never matches and gives "".
std::string CutField(const std::string& text, const std::string& delimiters, int k) {
  int field = 1;
  std::string current;
  for (char c : text) {
    if (delimiters.find(c) != std::string::npos) {
      if (field == k) return current;
      ++field;
      current.clear();
    } else {
      current += c;
    }
  }
  return field == k ? current : std::string();
}

bool IsG14Serial(const std::string& serial) { return serial.find(kG14SerialMark) != std::string::npos; }

bool SerialRefused(const std::string& serial, Model selectedModel) {
  return selectedModel == Model::Enfora1318 && IsG14Serial(serial);
}

// Integer division, and bitsPerSecond must be above zero: at 9600 bit/s 275000 / 9600 is 28,
// giving 38 ms; at 115200 it is 2, giving 12 ms.
int ProbeTimeoutMs(int bitsPerSecond) { return 275000 / bitsPerSecond + 10; }

bool IsFormatAnswer(bool exchanged, const std::string& answer) {
  // A bare OK or a lone CR LF does not count; any other non-empty answer of a successful exchange
  // does.
  return exchanged && !answer.empty() && answer != "OK" && answer != "\r\n";
}

std::string ApnFromCgdcont(const std::string& answer) {
  const auto parts = SplitDelimited(answer, ':');
  // With fewer than two parts the APN is empty rather than a WorkerError; otherwise item 2,
  // counting from 0, of the part after the colon is taken with its quotes removed.
  if (parts.size() < 2) return {};
  return ItemAt(SplitDelimited(WithoutQuotes(parts[1]), ','), 2);
}

std::string ServerFromFriend(const std::string& answer) {
  // Quotes are removed only after the split, from item 3, counting from 0.
  return WithoutQuotes(ItemAt(SplitDelimited(answer, ','), 3));
}

std::string PppAuthFromCgppp(const std::string& answer) { return ItemAt(SplitDelimited(answer, ','), 1); }

std::string TcpPortFromPadsrc(const std::string& answer) { return ItemAt(SplitDelimited(answer, ','), 1); }

bool FlowControlOffFromIfc(bool exchanged, const std::string& answer) {
  const std::string text = TrimBlanks(answer);
  constexpr std::string_view kName = "+IFC:";
  if (!exchanged || !text.starts_with(kName)) return false;
  const std::vector<std::string> parts = SplitAt(text.substr(kName.size()), ',');
  // Exactly two items, each "0" after trimming: "+IFC: 0,0" counts as off, while "+IFC: 2,2" or a
  // three-item answer does not.
  return parts.size() == 2 && TrimBlanks(parts[0]) == "0" && TrimBlanks(parts[1]) == "0";
}

int DecideModemState(const TReadSettingsG14& read, const DefaultProfileRecord& profile) {
  const bool apnSame = LowerAscii(read.Apn) == LowerAscii(profile.apn);
  const bool serversSame = (read.Server1 == profile.server1 && read.Server2 == profile.server2) ||
                           (read.Server1 == profile.server2 && read.Server2 == profile.server1);
  // The APN is compared without case, the servers in either order, the TCP port exactly, and
  // PppAuth must be "0". Read servers A,B against profile servers B,A still hold the profile.
  const bool holdsProfile = apnSame && serversSame && read.TcpPort == profile.tcpPort && read.PppAuth == "0";
  // 0 and 2 are the values of g14state::kHoldsProfile and g14state::kNeedsProgramming.
  return holdsProfile ? 0 : 2;
}

std::string OperatorFromCops(const std::string& answer) { return CutField(answer, "\"", 2); }

std::string IpFromNetip(const std::string& answer) { return CutField(answer, "\"", 2); }

void SignalFromCsq(const std::string& answer, int& level, int& errorRate) {
  level = ToIntOrZero(CutField(answer, ",:", 2));
  errorRate = ToIntOrZero(CutField(answer, ",:", 3));
}

std::string MaskPassword(const std::string& command) {
  static const std::string kPco = "AT%CGPCO=";
  if (!command.starts_with(kPco)) return command;
  // AT%CGPCO=1,"login,password",1: the quoted text goes out masked whole, since
  // a login may itself hold a comma.
  const size_t open = command.find('"');
  const size_t close = command.rfind('"');
  // With fewer than two quotes the whole argument list becomes ***.
  if (open == std::string::npos || close <= open) return kPco + "***";
  // The text from the first to the last quote is replaced: AT%CGPCO=1,"user,secret",1 becomes
  // AT%CGPCO=1,"***",1.
  return command.substr(0, open + 1) + "***" + command.substr(close);
}

std::string MaskPppAuth(const std::string& pppAuth) {
  const size_t comma = pppAuth.find(',');
  // Everything after the first comma is masked; "0" and any value without a comma pass unchanged.
  return comma == std::string::npos ? pppAuth : pppAuth.substr(0, comma) + ",***";
}

}  // namespace tolva
