/*
 * Tests the D246 console workers against the simulated device: reading the configuration, reading
 * the system log, deleting a driver or an abonent, and adding or editing an abonent. Each test
 * seeds the device, runs one worker through the fixture, and then checks the exact commands the
 * device received, the configuration handed to the panel, the panel steps and the last status
 * line. Failure cases inject a command error with Faults and expect the panel to store nothing.
 * They also expect the panel to get EndOperation, or ReopenAbonentDialog after a failed add.
 * Further tests cover input that must never reach the wire: a control character in a name or in a
 * listed key, and a list longer than kListCapacity.
 */
#include "devices/d246/console_operations.h"

#include "devices/d246/cp1251.h"
#include "tests/d246/console_fixture.h"

namespace tolva::d246::test {
namespace {

using Strings = std::vector<std::string>;

class ConsoleOperations : public ConsoleTest {
 protected:
  // Sets up two drivers, one of them with a size that is not a number, and two abonents. The first
  // abonent's name has blanks around it, and the read test expects it back trimmed.
  void FillConsole() {
    device->SetIdentity("35-209900-176148-2", "2.1 beta", "1536");
    device->SetDrivers({{"m23x.bin", "20480"}, {"broken.bin", "n/a"}});
    device->SetAbonent("1", {"  Котельная №1 ", "m23x", "12345", "9600,8,N,1,10,1000", "p=123456h;a=t"});
    device->SetAbonent("15", {"School 7", "tem104", "778", "2400,8,E,1,20,2000", "a=f"});
  }
  // A configuration the panel showed before.
  TConfigD246 Previous() {
    // Sets ModemId to "old" and lists one driver, so a test can tell which parts a worker read
    // again and which it passed through unchanged.
    TConfigD246 config;
    config.ModemId = "old";
    config.DriverCount = 1;
    config.Drivers = {"m23x.bin"};
    config.DriverSizes = {20480};
    return config;
  }
};

TEST_F(ConsoleOperations, ReadsAConsoleWithDriversAndAbonents) {
  FillConsole();
  ASSERT_TRUE(Run(new TReadConfD246Thread(shell, panel)));
  EXPECT_EQ(view.LastStatus(), "Чтение конфигурации завершено успешно");
  const TConfigD246& c = panel.config;
  EXPECT_EQ(c.ModemId, "35-209900-176148-2");
  EXPECT_EQ(c.Version, "2.1");  // a value keeps only its first word
  EXPECT_EQ(c.FreeSpace, "1536");
  ASSERT_EQ(c.DriverCount, 2);
  EXPECT_EQ(c.Drivers[0], "m23x.bin");
  EXPECT_EQ(c.DriverSizes[0], 20480);
  // The console reports the second driver's size as "n/a", and it reaches the configuration as -1.
  EXPECT_EQ(c.DriverSizes[1], -1);
  ASSERT_EQ(c.AbonentCount, 2);
  EXPECT_EQ(c.Abonents[0], (TAbonent{"1", "Котельная №1", "m23x", "12345", "9600,8,N,1,10,1000", "p=123456h;a=t"}));
  EXPECT_EQ(c.Abonents[1], (TAbonent{"15", "School 7", "tem104", "778", "2400,8,E,1,20,2000", "a=f"}));
  EXPECT_EQ(panel.steps, (Strings{"FillPanel", "EndOperation"}));
  // After the identity, space, driver and abonent list queries, each listed key costs three
  // commands (select, load, view), and the session closes with AT$EXIT.
  EXPECT_EQ(Commands(), (Strings{"AT$MDMID?", "AT$VERSION?", "AT$FSPACE?", "AT$DRVLIST", "AT$ABLIST",
                                 "AT$ABONENT=1", "AT$ABLOAD", "AT$ABVIEW", "AT$ABONENT=15", "AT$ABLOAD",
                                 "AT$ABVIEW", "AT$EXIT"}));
  EXPECT_EQ(view.progress.back(), std::make_pair(1, 1));
}

TEST_F(ConsoleOperations, ReadsAnEmptyConsoleWithoutPerAbonentCommands) {
  ASSERT_TRUE(Run(new TReadConfD246Thread(shell, panel)));
  EXPECT_EQ(panel.config.DriverCount, 0);
  EXPECT_EQ(panel.config.AbonentCount, 0);
  // When no abonent keys are listed, the read goes straight from AT$ABLIST to AT$EXIT.
  EXPECT_EQ(Commands(), (Strings{"AT$MDMID?", "AT$VERSION?", "AT$FSPACE?", "AT$DRVLIST", "AT$ABLIST", "AT$EXIT"}));
}

TEST_F(ConsoleOperations, AFailedCommandEndsWithThePrefixAndKeepsThePanel) {
  // Each row gives the command made to fail, a factory for the worker, the expected status (the
  // operation's prefix plus the failing command) and the expected panel steps. The AT$EXIT row
  // shows that even a failure on the closing command fails a delete that has already been done.
  const struct {
    const char* failing;
    std::function<Worker*(Shell&, RecordingPanel&, TConfigD246)> make;
    std::string status;
    Strings steps;
  } cases[] = {
      {"AT$FSPACE?", [](Shell& s, RecordingPanel& p, TConfigD246) { return new TReadConfD246Thread(s, p); },
       "При чтении настроек произошла ошибка, команда: AT$FSPACE?", {"EndOperation"}},
      {"AT$ABLIST", [](Shell& s, RecordingPanel& p, TConfigD246) { return new TReadConfD246Thread(s, p); },
       "При чтении настроек произошла ошибка, команда: AT$ABLIST", {"EndOperation"}},
      {"AT$SYSLOG", [](Shell& s, RecordingPanel& p, TConfigD246 c) { return new TReadSysLogD246Thread(s, p, c); },
       "При чтение системного журнала произошла ошибка, команда: AT$SYSLOG", {"EndOperation"}},
      {"AT$DRVLIST",
       [](Shell& s, RecordingPanel& p, TConfigD246 c) { return new TDeleteDriverD246Thread(s, p, c, "m23x.bin"); },
       "При удалении драйвера произошла ошибка, команда: AT$DRVLIST", {"EndOperation"}},
      {"AT$EXIT", [](Shell& s, RecordingPanel& p, TConfigD246 c) { return new TDeleteAbonentThread(s, p, c, "15"); },
       "При удалении абонента произошла ошибка, команда: AT$EXIT", {"EndOperation"}},
  };
  // The device contents, the faults, the panel and the statuses are reset for each case, but the
  // device's command log keeps growing; these checks never read it.
  for (const auto& c : cases) {
    FillConsole();
    device->SetFaults(ErrorOn(c.failing));
    panel = RecordingPanel{};
    view.statuses.clear();
    // Every factory receives Previous(), and the read-config factory ignores it.
    EXPECT_FALSE(Run(c.make(shell, panel, Previous()))) << c.failing;
    EXPECT_EQ(view.LastStatus(), c.status);
    EXPECT_EQ(panel.stores, 0) << c.failing;
    EXPECT_EQ(panel.steps, c.steps) << c.failing;
  }
}

TEST_F(ConsoleOperations, AConsoleThatNeverAnnouncesItselfIsNotUsed) {
  // The console never announces itself, so the worker gives up before it sends a single command,
  // and its status has no command part.
  device->SetAnnouncing(false);
  EXPECT_FALSE(Run(new TReadConfD246Thread(shell, panel)));
  EXPECT_EQ(view.LastStatus(), "При чтении настроек произошла ошибка: Не удалось подключиться к устройству");
  EXPECT_TRUE(Commands().empty());
}

TEST_F(ConsoleOperations, ReadsTheSystemLog) {
  device->SetSysLog({"08:00 start", "08:05 abonent 1 ok"});
  TConfigD246 previous = Previous();
  ASSERT_TRUE(Run(new TReadSysLogD246Thread(shell, panel, previous)));
  // The log lines are joined with single line feeds, with no trailing OK.
  EXPECT_EQ(panel.config.SysLog, "08:00 start\n08:05 abonent 1 ok");
  // Only SysLog is filled in; the rest of the configuration passed in comes back as it was.
  EXPECT_EQ(panel.config.ModemId, "old");
  EXPECT_EQ(panel.steps, (Strings{"ShowSysLog", "EndOperation"}));
  EXPECT_EQ(view.LastStatus(), "Чтение системного журнала завершено успешно");
}

TEST_F(ConsoleOperations, DeletesADriverByItsCapitalNameWithoutBin) {
  FillConsole();
  ASSERT_TRUE(Run(new TDeleteDriverD246Thread(shell, panel, Previous(), "m23x.bin")));
  // m23x.bin is sent as M23X, and only the driver list is read again afterwards.
  EXPECT_EQ(Commands(), (Strings{"AT$REMOVE=M23X", "AT$DRVLIST", "AT$EXIT"}));
  ASSERT_EQ(panel.config.DriverCount, 1);
  EXPECT_EQ(panel.config.Drivers[0], "broken.bin");
  // The identity from Previous() survives, which shows it was not requested again.
  EXPECT_EQ(panel.config.ModemId, "old");
  EXPECT_EQ(view.LastStatus(), "Удалении драйвера завершено успешно");
}

TEST_F(ConsoleOperations, DeletesAnAbonentAndRereadsOnlyTheAbonents) {
  FillConsole();
  ASSERT_TRUE(Run(new TDeleteAbonentThread(shell, panel, Previous(), "1")));
  // Deleting key 1 reads the key list again and views only the remaining abonent 15; no driver or
  // identity query is sent.
  EXPECT_EQ(Commands(), (Strings{"AT$ABDEL=1", "AT$ABLIST", "AT$ABONENT=15", "AT$ABLOAD", "AT$ABVIEW", "AT$EXIT"}));
  ASSERT_EQ(panel.config.AbonentCount, 1);
  EXPECT_EQ(panel.config.Abonents[0].Key, "15");
  EXPECT_EQ(panel.config.DriverCount, 1);  // the driver list is not read again
  EXPECT_EQ(view.LastStatus(), "Удаление абонента завершено успешно");
}

TEST_F(ConsoleOperations, AddsAnAbonentWithItsNameInWindows1251) {
  const TAbonent added{"42", "Школа №3", "m23x", "9", "9600,8,N,1,10,1000", ""};
  ASSERT_TRUE(Run(new TAddEditAbonentThread(shell, panel, Previous(), added)));
  // The console receives the name as Windows-1251 bytes, so the expected command is built from the
  // converted name.
  const std::string name1251 = Utf8ToCp1251("Школа №3");
  // The order is: select and load the key, set each field, save, then read the list again and view
  // every listed key.
  EXPECT_EQ(Commands(), (Strings{"AT$ABONENT=42", "AT$ABLOAD", "AT$ABNAME=" + name1251, "AT$ABDRIVER=m23x",
                                 "AT$ABDEVID=9", "AT$ABPORT=9600,8,N,1,10,1000", "AT$ABPARAMS=", "AT$ABSAVE",
                                 "AT$ABLIST", "AT$ABONENT=42", "AT$ABLOAD", "AT$ABVIEW", "AT$EXIT"}));
  // The device stores the raw 1251 bytes, while the panel gets the name back in UTF-8, equal to
  // what was added.
  EXPECT_EQ(device->Abonents().at("42").name, name1251);
  ASSERT_EQ(panel.config.AbonentCount, 1);
  EXPECT_EQ(panel.config.Abonents[0], added);
  EXPECT_EQ(panel.steps, (Strings{"FillPanel", "EndOperation"}));
  EXPECT_EQ(view.LastStatus(), "Добавление абонента завершено успешно");
}

TEST_F(ConsoleOperations, AFailedAddReopensTheEditorInsteadOfEndingTheOperation) {
  const TAbonent edited{"15", "Лицей", "tem104", "778", "2400,8,E,1,20,2000", "a=f"};
  FillConsole();
  sim::Faults faults;
  // The rule ends in *, so the name command fails whatever name follows it. That happens before
  // AT$ABSAVE, which leaves the device with the old name.
  faults.errorOn = {"AT$ABNAME=*"};
  device->SetFaults(faults);
  EXPECT_FALSE(Run(new TAddEditAbonentThread(shell, panel, Previous(), edited)));
  // The panel gets ReopenAbonentDialog alone, with no EndOperation, so the editor can be shown
  // again.
  EXPECT_EQ(panel.steps, (Strings{"ReopenAbonentDialog"}));
  EXPECT_EQ(panel.stores, 0);
  // The status quotes the name as it was entered, not as its 1251 bytes.
  EXPECT_EQ(view.LastStatus(), "При добавлении абонента произошла ошибка, команда: AT$ABNAME=Лицей");
  EXPECT_EQ(device->Abonents().at("15").name, "School 7");
}

// The administrator password is the "p=" part of the parameter string.
TEST_F(ConsoleOperations, AFailedParameterStringShowsThePasswordMasked) {
  const TAbonent added{"42", "Школа", "m23x", "9", "9600,8,N,1,10,1000", "p=654321h;a=f"};
  device->SetFaults(ErrorOn("AT$ABPARAMS=*"));
  EXPECT_FALSE(Run(new TAddEditAbonentThread(shell, panel, Previous(), added)));
  // In p=654321h, both the digits and the type letter are replaced, leaving p=****; the rest of
  // the parameter string stays readable.
  EXPECT_EQ(view.LastStatus(), "При добавлении абонента произошла ошибка, команда: AT$ABPARAMS=p=****;a=f");
  // None of the status lines shown at any point may contain the password.
  for (const auto& line : view.statuses) EXPECT_EQ(line.find("654321"), std::string::npos) << line;
}

// Checked before the port is opened: no half of the abonent reaches the console.
TEST_F(ConsoleOperations, AnAbonentWithAControlCharacterIsNotSentAtAll) {
  // The name holds a CR followed by text shaped like another command.
  const TAbonent added{"42", "x\rAT$ABDEL=2", "m23x", "9", "9600,8,N,1,10,1000", "a=f"};
  FillConsole();
  EXPECT_FALSE(Run(new TAddEditAbonentThread(shell, panel, Previous(), added)));
  // Not one command was sent, and the device still holds abonent 15.
  EXPECT_EQ(Commands(), Strings{});
  EXPECT_EQ(device->Abonents().count("15"), 1u);
  EXPECT_NE(view.LastStatus().find("управляющий символ"), std::string::npos) << view.LastStatus();
}

// A quoted key may run over a line end; sent back behind "AT$ABONENT=" its CR LF
// would put the rest on the wire as a command.
TEST_F(ConsoleOperations, AListedKeySpanningLinesEndsTheReadBeforeItIsSentBack) {
  // The key is quoted and holds a CR LF followed by text shaped like a command.
  device->SetAbonent("\"1\r\nAT&F\"", {"x", "m23x", "1", "9600,8,N,1,10,1000", "a=f"});
  EXPECT_FALSE(Run(new TReadConfD246Thread(shell, panel)));
  // The status names AT$ABLIST, the command whose reply carried the key, together with the reason.
  EXPECT_EQ(view.LastStatus(), "При чтении настроек произошла ошибка, команда: AT$ABLIST (управляющий символ в ключе абонента)");
  // No command built from that key reached the device, and neither did the text after its CR LF.
  for (const std::string& command : Commands()) {
    EXPECT_FALSE(command.starts_with("AT$ABONENT=")) << command;
    EXPECT_NE(command, "AT&F");
  }
  EXPECT_EQ(panel.stores, 0);
}

TEST_F(ConsoleOperations, A1025thEntryFailsAndThePanelKeepsItsConfiguration) {
  std::vector<sim::ConsoleDriver> drivers;
  // The console gets kListCapacity drivers plus x.bin. Once x.bin is removed, the driver list read
  // back holds exactly kListCapacity entries, which is accepted.
  for (int i = 0; i < kListCapacity; ++i) drivers.push_back({"d" + std::to_string(i), "1"});
  drivers.push_back({"x.bin", "1"});
  device->SetDrivers(drivers);
  ASSERT_TRUE(Run(new TDeleteDriverD246Thread(shell, panel, Previous(), "x.bin"))) << view.LastStatus();
  EXPECT_EQ(panel.config.DriverCount, kListCapacity);

  // x.bin becomes d1024 and a new x.bin is appended, so after the removal the list read back is
  // one entry past capacity.
  drivers.back() = {"d1024", "1"};
  drivers.push_back({"x.bin", "1"});
  device->SetDrivers(drivers);
  panel = RecordingPanel{};
  EXPECT_FALSE(Run(new TDeleteDriverD246Thread(shell, panel, Previous(), "x.bin")));
  EXPECT_EQ(panel.stores, 0);
  // No command failed: the status names what went wrong, not a command.
  EXPECT_EQ(view.LastStatus(), "При удалении драйвера произошла ошибка: список консоли длиннее 1024 записей");
}

}  // namespace
}  // namespace tolva::d246::test
