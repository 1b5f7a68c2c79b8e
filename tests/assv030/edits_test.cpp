// The rules a person's edits follow: change marks against the last read,
// invalid values, the PIN request, the meter choice, and settings given as text.

#include <gtest/gtest.h>

#include "core/settings/presets.h"
#include "devices/assv030/edits_assv030.h"
#include "devices/assv030/fields_assv030.h"

namespace tolva::assv030::test {
namespace {

// Builds the record a successful read leaves behind, which is the baseline every change below is
// compared with. DeviceIndex 3 goes with Profile "3" and port 57600 8N1, the pairing that
// ChooseMeter in parse_test.cpp reports as a preset match.
TSettingsASSV30 ReadRecord() {
  TSettingsASSV30 r;
  r.Imei = "30012345";
  r.Profile = "3";
  r.DeviceIndex = 3;
  r.Speed = "57600";
  r.DataBits = "8";
  r.Parity = "N";
  r.StopBits = "1";
  r.Apn = "internet.mts.ru";
  r.Server = "194.67.10.5";
  r.KeepAlive = "60";
  r.Login = "mts";
  r.Password = "mts";
  r.CTimeout = "5";
  r.SimPin = "DISABLED";
  r.Abonent = "+7(916)123-45-67";
  r.AbonServer = "010.000.005.001";
  r.AbonTime = "10";
  return r;
}

// Returns edits whose CurrentSettings holds the read record, so change marks are judged against
// it. An Assv030Edits without this baseline, like `before` at the end of the meter test, leaves
// PortChanged unset.
Assv030Edits AfterRead() {
  Assv030Edits e;
  e.CurrentSettings = ReadRecord();
  return e;
}

// Pointers to members let one table drive every text field. `change` is the setter, `changed` is
// the flag, and `invalid` is the red-field flag. `changed` is declared on ChangeFlags but applied
// to an Assv030Edits object, which the language allows only because Assv030Edits derives from
// ChangeFlags.
struct FieldCase {
  void (Assv030Edits::*change)(const std::string&);
  bool ChangeFlags::*changed;
  bool Assv030Edits::*invalid;
  const char* text;
  bool expectChanged;
  bool expectInvalid;
};

TEST(Assv030Edits, FieldRulesAgainstTheLastRead) {
  using E = Assv030Edits;
  using F = ChangeFlags;
  // Rules the table pins down: a value equal to the read one is neither changed nor invalid, and
  // any other value is marked changed even when invalid. Ranges: CTimeout 1..65535, KeepAlive
  // 0..65535 with empty or "-" refused, and AbonTime 2..30 with letters refused. The IMEI refuses
  // "0" and empty but accepts a shorter number. A partly typed mask is invalid, while a fully
  // blank mask is not. An address octet above 255 is invalid.
  const FieldCase cases[] = {
      {&E::ChangeImei, &F::ImeiChanged, &E::ImeiInvalid, "0", true, true},
      {&E::ChangeImei, &F::ImeiChanged, &E::ImeiInvalid, "", true, true},
      {&E::ChangeImei, &F::ImeiChanged, &E::ImeiInvalid, "30012345", false, false},
      {&E::ChangeImei, &F::ImeiChanged, &E::ImeiInvalid, "3001", true, false},
      {&E::ChangeApn, &F::ApnChanged, &E::ApnInvalid, "", true, true},
      {&E::ChangeServer, &F::ServerChanged, &E::ServerInvalid, "", true, true},
      {&E::ChangeServer, &F::ServerChanged, &E::ServerInvalid, "1.2.3.4", true, false},
      {&E::ChangeCTimeout, &F::CTimeoutChanged, &E::CTimeoutInvalid, "0", true, true},
      {&E::ChangeCTimeout, &F::CTimeoutChanged, &E::CTimeoutInvalid, "65535", true, false},
      {&E::ChangeCTimeout, &F::CTimeoutChanged, &E::CTimeoutInvalid, "65536", true, true},
      {&E::ChangeCTimeout, &F::CTimeoutChanged, &E::CTimeoutInvalid, "-3", true, false},
      {&E::ChangeKeepAlive, &F::KeepAliveChanged, &E::KeepAliveInvalid, "0", true, false},
      {&E::ChangeKeepAlive, &F::KeepAliveChanged, &E::KeepAliveInvalid, "65535", true, false},
      {&E::ChangeKeepAlive, &F::KeepAliveChanged, &E::KeepAliveInvalid, "65536", true, true},
      {&E::ChangeKeepAlive, &F::KeepAliveChanged, &E::KeepAliveInvalid, "", true, true},
      {&E::ChangeKeepAlive, &F::KeepAliveChanged, &E::KeepAliveInvalid, "-", true, true},
      {&E::ChangeAbonTime, &F::AbonTimeChanged, &E::AbonTimeInvalid, "1", true, true},
      {&E::ChangeAbonTime, &F::AbonTimeChanged, &E::AbonTimeInvalid, "2", true, false},
      {&E::ChangeAbonTime, &F::AbonTimeChanged, &E::AbonTimeInvalid, "30", true, false},
      {&E::ChangeAbonTime, &F::AbonTimeChanged, &E::AbonTimeInvalid, "31", true, true},
      {&E::ChangeAbonTime, &F::AbonTimeChanged, &E::AbonTimeInvalid, "a", true, true},
      {&E::ChangeAbonTime, &F::AbonTimeChanged, &E::AbonTimeInvalid, "10", false, false},
      {&E::ChangeAbonent, &F::AbonentChanged, &E::AbonentInvalid, "+7(916)12 -  -  ", true, true},
      {&E::ChangeAbonent, &F::AbonentChanged, &E::AbonentInvalid, "+7(   )   -  -  ", true, false},
      {&E::ChangeAbonent, &F::AbonentChanged, &E::AbonentInvalid, "+7(926)000-11-22", true, false},
      {&E::ChangeAbonServer, &F::AbonServerChanged, &E::AbonServerInvalid, "192.168.001.010", true, false},
      {&E::ChangeAbonServer, &F::AbonServerChanged, &E::AbonServerInvalid, "256.000.000.001", true, true},
      {&E::ChangeAbonServer, &F::AbonServerChanged, &E::AbonServerInvalid, "192.16 .   .   ", true, true},
      {&E::ChangeAbonServer, &F::AbonServerChanged, &E::AbonServerInvalid, "   .   .   .   ", true, false},
      {&E::ChangeAbonServer, &F::AbonServerChanged, &E::AbonServerInvalid, "010.000.005.001", false, false},
  };
  // Each case starts from a fresh object so marks left by an earlier row cannot leak into the
  // next.
  for (const FieldCase& c : cases) {
    Assv030Edits e = AfterRead();
    (e.*c.change)(c.text);
    // The text is streamed so that a failure names the row that broke.
    EXPECT_EQ(e.*c.changed, c.expectChanged) << "'" << c.text << "'";
    EXPECT_EQ(e.*c.invalid, c.expectInvalid) << "'" << c.text << "'";
  }
}

// CanWrite takes the meter list's index. Index 0 is the prompt entry and blocks a write even when
// a field changed.
TEST(Assv030Edits, AValueTypedBackIsNoChangeAndTwoInvalidFieldsBlockAsOne) {
  Assv030Edits e = AfterRead();
  e.ChangeApn("internet.beeline.ru");
  EXPECT_EQ(e.EditedSettings.Apn, "internet.beeline.ru");
  EXPECT_TRUE(e.CanWrite(3));
  EXPECT_FALSE(e.CanWrite(0)) << "the meter prompt blocks a write";
  // Both fields are made invalid at once, so mending only one of them must still block the write.
  e.ChangeAbonTime("1");
  e.ChangeCTimeout("0");
  EXPECT_FALSE(e.CanWrite(3));
  e.ChangeAbonTime("10");
  EXPECT_FALSE(e.CanWrite(3));
  e.ChangeCTimeout("5");
  EXPECT_TRUE(e.CanWrite(3));
  // Typing the read value back clears the mark and empties EditedSettings.Apn, so nothing would be
  // sent. With no other change left, CanWrite fails.
  e.ChangeApn("internet.mts.ru");
  EXPECT_FALSE(e.ApnChanged);
  EXPECT_EQ(e.EditedSettings.Apn, "");
  EXPECT_FALSE(e.CanWrite(3)) << "nothing changed";
}

// A read without a subscriber leaves Abonent and AbonServer empty. The untouched masks count as
// equal to that empty value, so nothing is marked and Any() stays false.
TEST(Assv030Edits, AnAdapterWithoutASubscriberShowsNoChangeForTheEmptyMasks) {
  Assv030Edits e;
  e.CurrentSettings = ReadRecord();
  e.CurrentSettings.Abonent.clear();
  e.CurrentSettings.AbonServer.clear();
  e.ChangeAbonent(kAbonentUntouched);
  e.ChangeAbonServer(kAbonServerUntouched);
  EXPECT_FALSE(e.AbonentChanged);
  EXPECT_FALSE(e.AbonServerChanged);
  EXPECT_FALSE(e.Any());
}

// When the read says ENABLED, ticking the request with no PIN is no change. Unticking is a change
// that sends "0", and ticking again returns to the read state.
TEST(Assv030Edits, PinRequestSwitchedOnOffAndANewPin) {
  Assv030Edits e = AfterRead();
  e.CurrentSettings.SimPin = "ENABLED";
  e.ChangeSimPin(true, "");
  EXPECT_FALSE(e.SimPinChanged);
  EXPECT_FALSE(e.SimPinInvalid);
  e.ChangeSimPin(false, "");
  EXPECT_TRUE(e.SimPinChanged);
  EXPECT_EQ(e.EditedSettings.SimPinOut, "0");
  EXPECT_FALSE(e.SimPinInvalid);
  e.ChangeSimPin(true, "");
  EXPECT_FALSE(e.SimPinChanged);

  e.CurrentSettings.SimPin = "DISABLED";
  // When the read says DISABLED, ticking requires a PIN. An empty PIN, two digits and "0000" are
  // invalid, while "1234" is accepted. SimPinOut carries whatever was typed, valid or not.
  const std::pair<const char*, bool> pins[] = {{"", true}, {"12", true}, {"1234", false}, {"0000", true}};
  for (const auto& [pin, invalid] : pins) {
    e.ChangeSimPin(true, pin);
    EXPECT_TRUE(e.SimPinChanged) << pin;
    EXPECT_EQ(e.SimPinInvalid, invalid) << pin;
    EXPECT_EQ(e.EditedSettings.SimPinOut, pin);
  }
  // Unticking returns to the read state, which clears both marks even with a PIN still typed.
  e.ChangeSimPin(false, "1234");
  EXPECT_FALSE(e.SimPinChanged);
  EXPECT_FALSE(e.SimPinInvalid);
}

// FillPresetTable runs before ManualPresetIndex so that the last, manual entry exists. Choosing
// meter 5 against profile 3 marks the port and puts "5" into Profile. Choosing 3 again clears
// both.
TEST(Assv030Edits, MeterChoiceAgainstTheProfileRead) {
  FillPresetTable();
  const int last = ManualPresetIndex();
  Assv030Edits e = AfterRead();
  e.ChangeMeter(5, last);
  EXPECT_TRUE(e.PortChanged);
  EXPECT_EQ(e.EditedSettings.Profile, "5");
  e.ChangeMeter(3, last);
  EXPECT_FALSE(e.PortChanged);
  EXPECT_EQ(e.EditedSettings.Profile, "");

  // The read showed "Расширенные настройки" for profile 3 with another port.
  e.CurrentSettings.DeviceIndex = last;
  // When the read showed the manual entry, choosing the read profile again is not a change.
  e.ChangeMeter(3, last);
  EXPECT_FALSE(e.PortChanged);
  // ChangePort takes list indexes rather than values. Here index 5 gives 9600 and index 8 gives
  // the 57600 that was read, so the second call undoes the first.
  e.ChangeMeter(last, last);
  e.ChangePort(5, 1, 0, 0, last);  // 9600 8 1 N against 57600 read
  EXPECT_TRUE(e.PortChanged);
  e.ChangePort(8, 1, 0, 0, last);  // back to 57600
  EXPECT_FALSE(e.PortChanged);

  // Without a read there is no baseline, so ChangeMeter leaves PortChanged as it was.
  Assv030Edits before;  // no read yet: the mark stays as it is
  before.ChangeMeter(5, last);
  EXPECT_FALSE(before.PortChanged);
}

// ApplyTextSettings returns an error text plus the flags and edited record. A value equal to the
// read one is left unflagged, so only what differs is sent.
TEST(Assv030TextSettings, OnlyWhatDiffersIsSentAndBadValuesAreRefused) {
  FillPresetTable();
  const int last = ManualPresetIndex();
  EditResult r = ApplyTextSettings(ReadRecord(), last, {{"Apn", "internet.mts.ru"}, {"AbonTime", "20"}});
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.input.flags.ApnChanged);
  EXPECT_TRUE(r.input.flags.AbonTimeChanged);

  // The written commands always begin with the login and password, even when neither was edited. A
  // plain-digit subscriber number is sent as given, while the server is sent with each octet
  // padded to three digits.
  r = ApplyTextSettings(ReadRecord(), last, {{"Abonent", "+79261112233"}, {"AbonServer", "10.1.2.3"}});
  ASSERT_EQ(r.error, "");
  std::vector<std::string> sent;
  for (const WriteCommand& w : BuildWriteCommands(r.input)) sent.push_back(w.command);
  EXPECT_EQ(sent, (std::vector<std::string>{"AT$LOGIN=mts", "AT$PASSW=mts", "AT$ABONENT=+79261112233",
                                            "AT$ABONSERVER=010.001.002.003"}));

  // A port given as text is sent with ",200,5000" appended, followed by AT$PROFILE1=99.
  r = ApplyTextSettings(ReadRecord(), last, {{"Port", "9600,8,E,1"}});
  ASSERT_EQ(r.error, "");
  sent.clear();
  for (const WriteCommand& w : BuildWriteCommands(r.input)) sent.push_back(w.command);
  EXPECT_EQ(sent, (std::vector<std::string>{"AT$LOGIN=mts", "AT$PASSW=mts", "AT$PORT1=9600,8,E,1,200,5000",
                                            "AT$PROFILE1=99"}));

  r = ApplyTextSettings(ReadRecord(), last, {{"Device", "5"}});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.input.flags.PortChanged);
  EXPECT_EQ(r.input.edited.Profile, "5");

  // Each set must be refused for a different reason. These include an out-of-range value, an
  // unknown key, a value containing a line break, and the field limits: more than eight IMEI
  // digits, an APN of 65 characters, a five-digit PIN, and malformed subscriber numbers.
  const TextSettings refused[] = {{{"AbonTime", "31"}}, {{"Imei", "0"}},          {{"SimPin", "12"}},
                                  {{"Abonent", "123"}}, {{"Port", "9600,9,N,1"}}, {{"Device", "0"}},
                                  {{"Colour", "red"}},  {{"Apn", "a\r\nAT$SAVE"}},
                                  // The panel's field limits hold here too (a --json value meets them after the read).
                                  {{"Imei", "123456789"}}, {{"Apn", std::string(65, 'a')}},
                                  {{"KeepAlive", "-99999"}}, {{"SimPin", "12345"}},
                                  {{"Abonent", "+7(912)345-6"}}, {{"Abonent", "+7123456789x"}}};
  // The first key is printed so that a failure names the refused value.
  for (const TextSettings& values : refused) {
    EXPECT_NE(ApplyTextSettings(ReadRecord(), last, values).error, "") << values.begin()->first;
  }
}

// The dispatcher's number and server as values: what the masked fields hold when complete.
TEST(Assv030Fields, DispatcherNumberAndServerPatterns) {
  // An empty text counts as a subscriber number but not as a server. A number is +7 followed by
  // ten digits, written plain or in the masked form, and a leading 8 is refused. A server needs
  // exactly four dotted numeric octets of at most 255, padded or not.
  const struct {
    const char* text;
    bool number;
    bool server;
  } cases[] = {
      {"", true, false},
      {"+79123456789", true, false},
      {"+7(912)345-67-89", true, false},
      {"+7(912)345-6", false, false},
      {"+7123456789x", false, false},
      {"+7(912)345-67-8x", false, false},
      {"89123456789", false, false},
      {"10.1.2.3", false, true},
      {"010.001.002.003", false, true},
      {"256.0.0.1", false, false},
      {"10.1.2", false, false},
      {"10.1.2.3.4", false, false},
      {"1a.1.2.3", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsAbonentValue(c.text), c.number);
    EXPECT_EQ(IsAbonServerValue(c.text), c.server);
  }
}

}  // namespace
}  // namespace tolva::assv030::test
