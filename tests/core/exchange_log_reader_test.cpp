// A saved exchange log read back into what the device said: the bytes of
// every entry as the log wrote them, and the answers grouped by command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/serial/exchange_log_reader.h"
#include "core/serial/exchange_trace.h"

namespace tolva {
namespace {

// The answer's pieces joined.
std::string Joined(const RecordedExchange& exchange) {
  std::string all;
  for (const auto& chunk : exchange.answer) all += chunk.bytes;
  return all;
}

TEST(ExchangeLogReader, EveryChunkTheLogWritesReadsBackAsItsBytes) {
  std::string everyByte;
  for (int code = 0; code < 256; ++code) everyByte += static_cast<char>(code);
  const std::vector<std::string> chunks = {
      "AT$APN?\r",
      "\r\nAPN: internet\r\n\r\nOK\r\n",
      "\x01\xFE\x7A",                 // a frame, written in hex
      "\t<CR> literal\r\n",           // what only looks like a name
      "[3] 41 42 43",                 // text that looks like a frame
      "\xD0\xB8\xD0\xBD\xD1\x82\r",   // UTF-8 passes as it is
      everyByte,
  };
  for (const std::string& bytes : chunks) {
    for (const bool hex : {false, true}) {
      TraceEntry entry;
      entry.direction = TraceDirection::Received;
      entry.bytes = bytes;
      const std::string line = TraceLine(entry, hex);
      const std::string text = line.substr(line.find("<-  ") + 4);
      // A '<' followed by a control's name cannot be told from that control;
      // the literal "<CR>" above comes back as CR unless the hex is shown.
      const bool ambiguous = bytes.find("<CR>") != std::string::npos && (!hex || IsBinaryChunk(bytes));
      if (ambiguous) continue;
      EXPECT_EQ(DecodeTraceText(text), bytes) << line;
    }
  }
  EXPECT_EQ(DecodeTraceText("AT<CR>  | 41 54 0A"), "AT\r  | 41 54 0A") << "hex that is not of the text is text";
  EXPECT_EQ(DecodeTraceText("<XYZ><cr>"), "<XYZ><cr>");
  EXPECT_EQ(DecodeTraceText("[4] 01 02 03"), "[4] 01 02 03") << "a count that does not match is text";
}

TEST(ExchangeLogReader, GroupsAProgramsLogByCommand) {
  const std::string log =
      "Журнал обмена, сохранён 01.12.2026 10:00:00\n"
      "     0.000 ms  --  opened /dev/ttyUSB0 115200 8N1  [01.12.2026 09:59:58.120]\n"
      "     0.502 ms  --  purge\n"
      "   477.408 ms  <-  <CR><LF>TOLVA-G27 READY\n"
      "   477.900 ms  <-  <CR><LF>\n"
      "   778.631 ms  ->  AT$MDMID?<CR>\n"
      "   778.828 ms  <-  AT$MDMID?<CR>\n"
      "   781.828 ms  <-  <CR><LF>MDMID: 35693<CR><LF><CR><LF>OK<CR><LF>\n"
      "   900.000 ms  ->  AT<CR>\n"
      "   900.500 ms  <-  AT<CR><CR><LF>OK<CR><LF>\n"
      "-- 3 trace line(s) dropped: the trace file did not keep up\n"
      "  1000.000 ms  ->  AT$PASSW?<CR>\n"
      "  1000.100 ms  <-  AT$PASSW?<CR><CR><LF>PASSW: ****<CR><LF><CR><LF>OK<CR><LF>\n"
      "  1100.000 ms  ->  AT<CR>\n"
      "  1100.200 ms  <-  AT<CR><CR><LF>ERROR<CR><LF> ... (+12 bytes)\n"
      "  1200.000 ms  ->  [3] 01 FE 7A\n"
      "  1200.100 ms  <-  [2] 06 15\n"
      "  1300.000 ms  --  closed /dev/ttyUSB0\n"
      "  1300.100 ms  <-  late bytes\n"
      "     0.000 ms  --  opened /dev/ttyUSB0 115200 8N1\n"
      "    10.000 ms  <-  <CR><LF>TOLVA-T75 READY<CR><LF>\n"
      "    20.000 ms  ->  AT$VERSION?<CR>\n";
  const ExchangeRecording recording = ReadExchangeLog(log);
  EXPECT_FALSE(recording.deviceSide);
  EXPECT_EQ(recording.banner, "\r\nTOLVA-G27 READY\r\n") << "the first opening's announcement, whole";
  EXPECT_EQ(recording.skippedLines, 2u);
  EXPECT_EQ(recording.cutChunks, 1u);

  const struct {
    const char* command;
    bool binary;
    const char* answer;
  } expected[] = {
      {"AT$MDMID?", false, "AT$MDMID?\r\r\nMDMID: 35693\r\n\r\nOK\r\n"},
      {"AT", false, "AT\r\r\nOK\r\n"},
      {"AT$PASSW?", false, "AT$PASSW?\r\r\nPASSW: ****\r\n\r\nOK\r\n"},
      {"AT", false, "AT\r\r\nERROR\r\n"},
      {"\x01\xFE\x7A", true, "\x06\x15"},  // bytes after the closing are no answer
      {"AT$VERSION?", false, ""},
  };
  ASSERT_EQ(recording.exchanges.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(recording.exchanges[i].command, expected[i].command);
    EXPECT_EQ(recording.exchanges[i].binary, expected[i].binary);
    EXPECT_EQ(Joined(recording.exchanges[i]), expected[i].answer);
  }
  // The delays: from the command to its first piece, then between the pieces.
  ASSERT_EQ(recording.exchanges[0].answer.size(), 2u);
  EXPECT_EQ(recording.exchanges[0].answer[0].delayUs, 197);
  EXPECT_EQ(recording.exchanges[0].answer[1].delayUs, 3000);
}

TEST(ExchangeLogReader, ReadsASimulatedDevicesOwnTraceTheOtherWayRound) {
  // The device announced itself before the program listened, and again when
  // switched off and on; it heard a command in two pieces.
  const std::string log =
      "     0.000 ms  ->  <CR><LF>TOLVA-G27 READY<CR><LF>\n"
      "  5000.000 ms  ->  <CR><LF>TOLVA-G27X READY<CR><LF>\n"
      "  5300.000 ms  <-  AT$VER\n"
      "  5300.100 ms  <-  SION?<CR>\n"
      "  5300.200 ms  ->  AT$VERSION?<CR><CR><LF>VERSION: 7.2<CR><LF><CR><LF>OK<CR><LF>\n"
      "  5400.000 ms  --  hang-up\n";
  const ExchangeRecording recording = ReadExchangeLog(log);
  EXPECT_TRUE(recording.deviceSide);
  EXPECT_EQ(recording.banner, "\r\nTOLVA-G27X READY\r\n");
  ASSERT_EQ(recording.exchanges.size(), 1u);
  EXPECT_EQ(recording.exchanges[0].command, "AT$VERSION?");
  EXPECT_EQ(Joined(recording.exchanges[0]), "AT$VERSION?\r\r\nVERSION: 7.2\r\n\r\nOK\r\n");
}

TEST(ExchangeLogReader, TextThatIsNoLogGivesNothing) {
  const char* texts[] = {"", "\n\n", "hello\nworld", "12.5 ms\n", "   1.000 ms  ??  AT<CR>\n", "x.000 ms  ->  AT<CR>\n",
                         "\xFF\xFE\x00\x01"};
  for (const char* text : texts) {
    const ExchangeRecording recording = ReadExchangeLog(text);
    EXPECT_TRUE(recording.exchanges.empty()) << text;
    EXPECT_TRUE(recording.banner.empty()) << text;
  }
}

}  // namespace
}  // namespace tolva
