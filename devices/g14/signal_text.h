#pragma once
// The captions of the signal half of the G14 panel, built from a test result.

#include <string>

#include "devices/g14/g14_records.h"

namespace tolva {

inline constexpr const char* kOperatorCaption = "Оператор мобильной связи:";
inline constexpr const char* kSignalLevelCaption = "Уровень сигнала:";
inline constexpr const char* kSignalErrorsCaption = "Ошибки:";

// value with two decimals, the given decimal separator and a percent sign.
std::string PercentText(double value, const std::string& decimalSeparator);

std::string OperatorText(const TTestSignalData& data);
std::string SignalLevelText(const TTestSignalData& data, const std::string& decimalSeparator);
std::string SignalErrorsText(const TTestSignalData& data, const std::string& decimalSeparator);

// The modem has a data connection: an IP address other than empty or all zeros.
bool IsRegistered(const TTestSignalData& data);

}  // namespace tolva
