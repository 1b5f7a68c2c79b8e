/*
 * Turns the record before a write and the record after it into journal entries. G14PortText
 * renders the four port indices as one text so the port is journalled as a single field, and
 * G14JournalChanges compares field by field, adding an entry only where the texts differ.
 */
#include "devices/g14/journal_g14.h"

#include <cctype>

#include "core/settings/port_codes.h"

namespace tolva {

std::string G14PortText(const TReadSettingsG14& s) {
  // The bounds are kSpeedCodeCount speeds and 2 data-bit, 3 parity and 2 stop-bit items; one index
  // out of range, such as -1, blanks the whole text.
  const auto inList = [](int index, int count) { return index >= 0 && index < count; };
  if (!inList(s.SpeedIndex, kSpeedCodeCount) || !inList(s.DataBitsIndex, 2) || !inList(s.ParityIndex, 3) ||
      !inList(s.StopBitsIndex, 2))
    return "";
  std::string parity = IndexToParity(s.ParityIndex);
  // Each byte goes through unsigned char, as std::toupper requires for values above 127.
  for (char& c : parity) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::to_string(IndexToSpeed(s.SpeedIndex)) + "," + std::to_string(IndexToBits(s.DataBitsIndex)) + "," +
         parity + "," + std::to_string(IndexToStop(s.StopBitsIndex));
}

std::vector<JournalChange> G14JournalChanges(const TReadSettingsG14& before, const TReadSettingsG14& after,
                                             bool networkSent) {
  std::vector<JournalChange> changes;
  auto add = [&changes](const char* field, const std::string& old, const std::string& now) {
    // Equal values leave no entry.
    if (old != now) changes.push_back({field, old, now});
  };
  if (networkSent) {
    add("APN", before.Apn, after.Apn);
    add("SERVER1", before.Server1, after.Server1);
    add("SERVER2", before.Server2, after.Server2);
    add("TCPPORT", before.TcpPort, after.TcpPort);
    add("LOGIN", before.Login, after.Login);
    if (before.Password != after.Password) {
      // Compared as plain text, recorded through JournalSecret.
      changes.push_back({"PASSWORD", JournalSecret(before.Password), JournalSecret(after.Password)});
    }
  }
  // The port is compared whatever networkSent says; two records that both render as "" leave no
  // entry.
  add("PORT", G14PortText(before), G14PortText(after));
  return changes;
}

}  // namespace tolva
