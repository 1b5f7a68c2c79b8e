// The exchange log's ring, its text form and the masking of secrets in a
// byte stream that arrives in arbitrary pieces.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/serial/exchange_trace.h"
#include "core/serial/secret_rules.h"

namespace tolva {
namespace {

// Registers three secret names for these tests. TPASSW and TPIN use the default kind, which hides
// the whole value. TPARAMS uses SecretKind::PasswordParts, which hides only the password part of
// its parameter list.
const SecretRegistration kTestSecrets{{"TPASSW"}, {"TPIN"}, {"TPARAMS", SecretKind::PasswordParts}};

TEST(ExchangeTrace, RingKeepsTheNewestEntriesInOrderWithinItsBound) {
  ExchangeTrace trace(8);
  // A ring of 8 takes 100000 entries, so it must drop the oldest each time. The first kept entry
  // is "AT99992\r", and sequences run on by one.
  for (int i = 0; i < 100000; ++i) trace.Append(TraceDirection::Sent, "AT" + std::to_string(i) + "\r");
  EXPECT_EQ(trace.Size(), 8u);
  const auto entries = trace.Since(0);
  ASSERT_EQ(entries.size(), 8u);
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].bytes, "AT" + std::to_string(100000 - 8 + i) + "\r");
    if (i > 0) {
      EXPECT_EQ(entries[i].sequence, entries[i - 1].sequence + 1);
      EXPECT_GE(entries[i].time, entries[i - 1].time);
    }
  }
  // Only what came after a sequence the reader has seen.
  EXPECT_EQ(trace.Since(entries[5].sequence).size(), 2u);
  // Clear empties the ring, and an event added afterwards is counted like any other entry.
  trace.Clear();
  EXPECT_TRUE(trace.Since(0).empty());
  trace.AppendEvent("purge");
  EXPECT_EQ(trace.Since(0).size(), 1u);
}

TEST(ExchangeTrace, LongChunkIsCutAndSaysHowMuchWasLeftOut) {
  ExchangeTrace trace(2);
  // The entry keeps kMaxChunk bytes and records the 10 left over in droppedBytes; TraceLine then
  // reports them as "(+10 bytes)".
  trace.Append(TraceDirection::Received, std::string(ExchangeTrace::kMaxChunk + 10, 'x'));
  const auto entries = trace.Since(0);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].bytes.size(), ExchangeTrace::kMaxChunk);
  EXPECT_EQ(entries[0].droppedBytes, 10u);
  EXPECT_NE(TraceLine(entries[0]).find("(+10 bytes)"), std::string::npos);
}

TEST(ExchangeTrace, TimesCountFromThePortsOpening) {
  ExchangeTrace trace(8);
  // Each "opened" event restarts the clock at 0, so the later event is at 0 again even though time
  // has passed.
  trace.AppendEvent("opened virtual:a 115200 8N1");
  trace.Append(TraceDirection::Sent, "AT\r");
  trace.AppendEvent("opened virtual:a 9600 8N1");
  const auto entries = trace.Since(0);
  EXPECT_EQ(entries[0].sinceOpenUs, 0);
  EXPECT_GE(entries[1].sinceOpenUs, 0);
  EXPECT_EQ(entries[2].sinceOpenUs, 0);
}

TEST(ExchangeTrace, SinkSeesEveryEntryInOrder) {
  ExchangeTrace trace(2);
  std::vector<std::string> seen;
  // The sink is called on each append while it is set. The ring bound of 2 does not limit it,
  // since it sees three entries; clearing it with nullptr stops it before "d".
  trace.SetSink([&](const TraceEntry& entry) { seen.push_back(entry.bytes); });
  trace.Append(TraceDirection::Sent, "a");
  trace.Append(TraceDirection::Received, "b");
  trace.Append(TraceDirection::Sent, "c");
  trace.SetSink(nullptr);
  trace.Append(TraceDirection::Sent, "d");
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ExchangeTrace, TextFormNamesControlsAndShowsDataInHex) {
  const struct {
    TraceDirection direction;
    std::string bytes;
    bool withHex;
    std::string shown;  // the line after its time
  } cases[] = {
      {TraceDirection::Sent, "AT$MDMID?\r", false, "->  AT$MDMID?<CR>"},
      {TraceDirection::Received, "\r\nOK\r\n", false, "<-  <CR><LF>OK<CR><LF>"},
      {TraceDirection::Received, "OK\r\n", true, "<-  OK<CR><LF>  | 4F 4B 0D 0A"},
      {TraceDirection::Received, std::string("\x01\xFE\x00 A", 5), false, "<-  [5] 01 FE 00 20 41"},
      {TraceDirection::Received, "\x06", false, "<-  [1] 06"},
      {TraceDirection::Event, "error 5: gone\x7F", false, "--  error 5: gone<DEL>"},
  };
  for (const auto& c : cases) {
    TraceEntry entry;
    entry.direction = c.direction;
    entry.bytes = c.bytes;
    // 12345 microseconds is shown as "12.345 ms", right-aligned in ten characters. Text names its
    // controls, adds a hex column on request, and a binary chunk shows as its byte count followed
    // by hex bytes.
    entry.sinceOpenUs = 12345;
    const std::string line = TraceLine(entry, c.withHex);
    EXPECT_EQ(line, "    12.345 ms  " + c.shown);
  }
}

// Chunks cut anywhere: a value whose name came in an earlier chunk is still
// hidden, in commands and in answers, and nothing else changes.
TEST(SecretMask, StreamHidesSecretsHoweverTheBytesAreCut) {
  const struct {
    std::string stream;
    std::string shown;
  } cases[] = {
      {"AT$TPASSW=gprs-secret\r\r\nOK\r\n", "AT$TPASSW=****\r\r\nOK\r\n"},
      {"AT$TPASSW?\r\r\n$TPASSW: gprs-secret\r\nOK\r\n", "AT$TPASSW?\r\r\n$TPASSW: ****\r\nOK\r\n"},
      {"TPIN: PIN 1234\r\nXTPIN: 5\r\n", "TPIN: ****\r\nXTPIN: 5\r\n"},
      {"AT$TPARAMS=n=5;p=654321h;a=f\r", "AT$TPARAMS=n=5;p=****;a=f\r"},
      // The console's ABVIEW answer, and a password with a ';' in it.
      {"TPARAMS: p=654321h;a=f\r\n", "TPARAMS: p=****;a=f\r\n"},
      {"AT$TPARAMS=p=654321;secret9Z;a=f;t=10\r", "AT$TPARAMS=p=****;a=f;t=10\r"},
      {"AT$APN=internet\r\nAPN: internet\r\n", "AT$APN=internet\r\nAPN: internet\r\n"},
  };
  for (const auto& c : cases) {
    // Every piece size from 1 to the whole length is tried, each with a fresh mask. No cut may let
    // a secret through; the exact text is compared only when the stream arrives in one piece.
    // "XTPIN" stays unmasked because only the whole registered name counts.
    for (size_t piece = 1; piece <= c.stream.size(); ++piece) {
      StreamSecretMask mask;
      std::string shown;
      for (size_t at = 0; at < c.stream.size(); at += piece) shown += mask.Next(c.stream.substr(at, piece));
      EXPECT_EQ(shown.find("secret"), std::string::npos) << piece;
      EXPECT_EQ(shown.find("1234"), std::string::npos) << piece;
      EXPECT_EQ(shown.find("654321"), std::string::npos) << piece;
      if (piece == c.stream.size()) {
        EXPECT_EQ(shown, c.shown);
      }
    }
  }
}

// A PIN's answer that reports only whether the PIN is asked for shows the
// word, however the bytes are cut; a PIN value itself stays hidden.
TEST(SecretMask, PinStateWordsShowAndPinsStayHidden) {
  const struct {
    std::string stream;
    std::string shown;
  } cases[] = {
      {"$TPIN: DISABLED\r\n", "$TPIN: DISABLED\r\n"},
      {"TPIN: ENABLED \r\nTPIN: unknown\r\n", "TPIN: ENABLED \r\nTPIN: unknown\r\n"},
      {"TPIN: 1234\r\nTPIN: DIS 1234\r\nTPIN:\r\n", "TPIN: ****\r\nTPIN: ****\r\nTPIN:****\r\n"},
      {"TPIN: SMS DISABLED\r\nTPIN: PIN ENABLED\r\n", "TPIN: SMS DISABLED\r\nTPIN: PIN ENABLED\r\n"},
      {"TPIN: PIN 1234\r\nTPIN: SMS\r\n", "TPIN: ****\r\nTPIN: ****\r\n"},
      // A number before the state may be the PIN: it goes, the state stays (the third field).
      {"TPIN: 0 DISABLED\r\nTPIN: 1234  enabled \r\n", "TPIN: **** DISABLED\r\nTPIN: **** enabled \r\n"},
      {"TPIN: 1234 DISABLED 5\r\nTPIN: 12a DISABLED\r\nTPIN: 1234 \r\n", "TPIN: ****\r\nTPIN: ****\r\nTPIN: ****\r\n"},
      {"AT$TPIN=DISABLED\r", "AT$TPIN=****\r"},
      {"$TPASSW: DISABLED\r\n", "$TPASSW: ****\r\n"},
  };
  for (const auto& c : cases) {
    // The single-line function must agree with the stream mask on the first line, up to its '\r'.
    EXPECT_EQ(MaskSecretsInLine(c.stream.substr(0, c.stream.find('\r'))), c.shown.substr(0, c.shown.find('\r')));
    for (size_t piece = 1; piece <= c.stream.size(); ++piece) {
      StreamSecretMask mask;
      std::string shown;
      for (size_t at = 0; at < c.stream.size(); at += piece) shown += mask.Next(c.stream.substr(at, piece));
      // Here every cut must give exactly the expected text. For example, "TPIN: SMS DISABLED"
      // stays readable while "TPIN: PIN 1234" becomes "TPIN: ****", and an empty "TPIN:" gives
      // "TPIN:****".
      EXPECT_EQ(shown, c.shown) << "cut every " << piece;
    }
  }
}

TEST(SecretMask, ParameterPasswordsAreHiddenWhateverTheyHold) {
  const struct {
    const char* params;
    const char* shown;
  } cases[] = {
      {"p=123456h;n=5;a=t;t=30", "p=****;n=5;a=t;t=30"},
      {"n=5;a=f", "n=5;a=f"},
      {" P=123456", " P=****"},
      {"p=12;34;56;n=5;a=f", "p=****;n=5;a=f"},    // ';' in the password
      {"p=12;n;34=x;A=f", "p=****;A=f"},            // what looks like no part stays hidden
      {"p=;a=f", "p=****;a=f"},
      {"p=1;p=2", "p=****"},
      {"", ""},
  };
  // The p or P part is hidden up to the next part shaped like a letter name with '='. Pieces such
  // as "34", "n" or "34=x" count as part of the password, and a second "p=" is hidden with the
  // first.
  for (const auto& c : cases) EXPECT_EQ(MaskParameterPasswords(c.params), c.shown) << c.params;
}

TEST(SecretMask, EndlessLineStaysSmallAndHidden) {
  StreamSecretMask mask;
  std::string shown = mask.Next("AT$TPASSW=");
  // Ten thousand repeats after "AT$TPASSW=", with no line ending ever arriving, must still never
  // show the value.
  for (int i = 0; i < 10000; ++i) shown += mask.Next("secret-secret-");
  EXPECT_EQ(shown.find("secret"), std::string::npos);
  StreamSecretMask plain;
  size_t total = 0;
  for (int i = 0; i < 10000; ++i) total += plain.Next("0123456789").size();
  // Text without a secret comes out byte for byte: 10000 pieces of 10 bytes give 100000.
  EXPECT_EQ(total, 100000u);  // text without a secret passes whole
}

}  // namespace
}  // namespace tolva
