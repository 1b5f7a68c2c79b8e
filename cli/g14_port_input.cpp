/*
 * Turns --format text and --meter names into a G14PortChoice of list indices. Malformed text,
 * unknown presets and values outside the lists throw a CLI11 ValidationError; a valid choice that
 * the family's taken check refuses throws another with the panel's message. Both run before the
 * modem is read.
 */
#include "cli/g14_port_json.h"

#include <vector>

#include "core/link/answer_text.h"

namespace tolva::cli {

namespace {

// The panel's message for a format the device refuses.
constexpr const char* kNotTaken = "Выявлены недопустимые настройки";

}  // namespace

G14PortChoice FormatOfText(const std::string& text, PortChoiceTaken taken) {
  const bool commas = text.find(',') != std::string::npos;
  // The separator decides the order: with commas parity is third (9600,8,N,1), with colons it is
  // last (9600:8:1:N).
  const std::vector<std::string> parts = SplitAt(text, commas ? ',' : ':');
  const auto invalid = [&text] {
    return CLI::ValidationError("--format", "not SPEED,DATABITS,PARITY,STOPBITS (9600,8,N,1): " + text);
  };
  if (parts.size() != 4) throw invalid();
  const std::string& parity = commas ? parts[2] : parts[3];
  const auto speed = ParseWholeNumber(parts[0]);
  const auto bits = ParseWholeNumber(parts[1]);
  const auto stop = ParseWholeNumber(commas ? parts[3] : parts[2]);
  if (!speed || !bits || !stop) throw invalid();
  G14PortChoice choice;
  choice.SpeedIndex = SpeedToIndex(*speed);
  choice.DataBitsIndex = BitsToIndex(*bits);
  choice.StopBitsIndex = StopToIndex(*stop);
  choice.ParityIndex = ParityToIndex(parity);
  if (choice.SpeedIndex < 0 || choice.DataBitsIndex < 0 || choice.StopBitsIndex < 0 || choice.ParityIndex < 0)
    throw invalid();
  if (!taken(choice)) throw CLI::ValidationError("--format", std::string(kNotTaken) + ": " + text);
  return choice;
}

G14PortChoice FormatOfMeter(const std::string& meter, PortChoiceTaken taken) {
  int index = -1;
  // The loop starts at 1, so entry 0 never matches; when several entries match, the last one wins.
  for (int i = 1; i < PresetCount; ++i)
    if (PresetTable[i].name == meter || std::to_string(i) == meter) index = i;
  if (index < 0) throw CLI::ValidationError("--meter", "no meter preset " + meter);
  const TStructSetDevice& preset = PresetTable[index];
  // A preset gives the speed as a number but already holds data bits, parity and stop bits as list
  // codes.
  const G14PortChoice choice{SpeedToIndex(preset.speed), preset.dataBitsCode, preset.parityCode, preset.stopBitsCode};
  if (!taken(choice)) throw CLI::ValidationError("--meter", std::string(kNotTaken) + ": " + preset.name);
  return choice;
}

}  // namespace tolva::cli
