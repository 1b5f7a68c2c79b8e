#pragma once
// Reading the modem's answers: the field cutting of the signal test and the
// decisions taken on what was read (the read's list split is SplitDelimited).

#include <optional>
#include <string>
#include <vector>

#include "core/link/answer_text.h"
#include "core/link/model_codes.h"
#include "core/settings/default_profile.h"
#include "devices/g14/g14_records.h"

namespace tolva {

// Field k (counting from 1) of text cut at any of the delimiters; every single
// delimiter ends a field; empty when the text has fewer fields.
std::string CutField(const std::string& text, const std::string& delimiters, int k);

// A serial number of the maker's G14 holds this digit string.
inline constexpr const char* kG14SerialMark = "01152600";
bool IsG14Serial(const std::string& serial);
// The Enfora 1318 selected and a G14 connected: the only refused pairing.
bool SerialRefused(const std::string& serial, Model selectedModel);

// The time-out of one format probe: 275000 div speed + 10 ms.
int ProbeTimeoutMs(int bitsPerSecond);
// An AT+IPR? answer that shows a modem listening at the probed format.
bool IsFormatAnswer(bool exchanged, const std::string& answer);
inline constexpr const char* kFactorySpeedAnswer = "+IPR: 0";

// The network values of the read (each throws WorkerError when an item is missing).
std::string ApnFromCgdcont(const std::string& answer);
std::string ServerFromFriend(const std::string& answer);
std::string PppAuthFromCgppp(const std::string& answer);
std::string TcpPortFromPadsrc(const std::string& answer);

// Whether an AT+IFC? answer shows flow control off both ways ("+IFC: 0,0").
// An error, no answer or any other setting is "not known to be off".
bool FlowControlOffFromIfc(bool exchanged, const std::string& answer);

// 0 when the modem holds the profile, 2 when it needs full programming.
int DecideModemState(const TReadSettingsG14& read, const DefaultProfileRecord& profile);

// Signal-test answers.
std::string OperatorFromCops(const std::string& answer);
std::string IpFromNetip(const std::string& answer);
// Level and error rate of a +CSQ answer (99, "unknown", becomes 0); throws
// WorkerError when a field is not a number.
void SignalFromCsq(const std::string& answer, int& level, int& errorRate);

// AT%CGPCO carries the PPP password: status lines show it masked.
std::string MaskPassword(const std::string& command);
// After a write PppAuth is "login,password": shown as "login,***".
std::string MaskPppAuth(const std::string& pppAuth);

}  // namespace tolva
