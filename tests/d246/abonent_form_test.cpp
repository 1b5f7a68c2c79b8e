/*
 * Tests the abonent form of the d246 family in both directions. ConfirmAbonent checks a form in a
 * fixed order and returns the first warning, or an empty warning and a filled TAbonent. The
 * TAbonent holds the trimmed name and device number, a port string
 * "speed,bits,parity,stop,interval,time-out" and a parameter string "name=value;...".
 * ApplyParamsString and ApplyPortString read those strings back into a form, and LoadAbonent
 * followed by ConfirmAbonent must give back the same record. Most cases start from ValidForm and
 * change only the fields they test.
 */
#include <gtest/gtest.h>

#include "devices/d246/abonent_form.h"

namespace tolva::d246 {
namespace {

// A form that passes every check: 9600,8,N,1, interval 10, time-out 1000.
AbonentForm ValidForm() {
  // The padding in the name and the device number shows that ConfirmAbonent trims them; the
  // indices 5, 1, 0 and 0 give 9600,8,N,1.
  AbonentForm form;
  form.key = 12;
  form.name = "  Котельная  ";
  form.driver = "tem104";
  form.devId = " 778 ";
  form.speedIndex = 5;
  form.dataBitsIndex = 1;
  form.stopBitsIndex = 0;
  form.parityIndex = 0;
  return form;
}

TEST(AbonentForm, ChecksInTheirOrder) {
  const struct {
    const char* what;
    void (*spoil)(AbonentForm&);
    std::string warning;
  } cases[] = {
      {"key 0", [](AbonentForm& f) { f.key = 0; f.devId = ""; }, "Не введён ключ"},
      {"blank device number", [](AbonentForm& f) { f.devId = " \t"; f.driver = ""; }, "Не введён номер прибора"},
      {"blank driver", [](AbonentForm& f) { f.driver = "  "; f.speedIndex = -1; }, "Не выбран драйвер"},
      {"no speed", [](AbonentForm& f) { f.speedIndex = -1; }, "Не выбраны настройки порта"},
      {"no data bits", [](AbonentForm& f) { f.dataBitsIndex = -1; }, "Не выбраны настройки порта"},
      {"no parity", [](AbonentForm& f) { f.parityIndex = -1; }, "Не выбраны настройки порта"},
      {"no stop bits", [](AbonentForm& f) { f.stopBitsIndex = -1; }, "Не выбраны настройки порта"},
      {"m23x, 5-character password", [](AbonentForm& f) { f.driver = "m23x"; f.password = "12345"; },
       "Некорректный пароль"},
      {"M23X in capitals, 7 characters", [](AbonentForm& f) { f.driver = "M23X"; f.password = "1234567"; },
       "Некорректный пароль"},
      // Each value goes behind a console command: a CR or LF inside it would
      // start another (a CR in a name once deleted an abonent).
      {"CR inside the name", [](AbonentForm& f) { f.name = "x\rAT$ABDEL=2"; }, "Недопустимый символ в поле «Название»"},
      {"LF inside the device number", [](AbonentForm& f) { f.devId = "1\nAT&F"; },
       "Недопустимый символ в поле «№ прибора»"},
      {"CR inside the driver", [](AbonentForm& f) { f.driver = "m23x\rAT&F"; }, "Недопустимый символ в поле «Драйвер»"},
      {"DEL in the password", [](AbonentForm& f) { f.password = "12345\x7F"; },
       "Недопустимый символ в поле «Пароль администратора»"},
      {"NUL in the address", [](AbonentForm& f) { f.networkAddress = std::string("5\0", 2); },
       "Недопустимый символ в поле «Сетевой адрес»"},
      {"trailing CR of the address", [](AbonentForm& f) { f.networkAddress = "5\r"; },
       "Недопустимый символ в поле «Сетевой адрес»"},
      // The password and the address are parts of "name=value;...": a ';' or
      // '=' would add a parameter of the sender's choosing.
      {"';' in the address", [](AbonentForm& f) { f.networkAddress = "5;p=evil;t=600"; },
       "Символы «;» и «=» недопустимы в поле «Сетевой адрес»"},
      {"'=' in the address", [](AbonentForm& f) { f.networkAddress = "a=t"; },
       "Символы «;» и «=» недопустимы в поле «Сетевой адрес»"},
      {"';' in the password", [](AbonentForm& f) { f.password = "123;56"; },
       "Символы «;» и «=» недопустимы в поле «Пароль администратора»"},
      {"'=' in the password", [](AbonentForm& f) { f.password = "12=456"; },
       "Символы «;» и «=» недопустимы в поле «Пароль администратора»"},
      {"17-character name", [](AbonentForm& f) { f.name = std::string(17, 'n'); }, "Поле «Название» длиннее 16 символов"},
      {"100-character name", [](AbonentForm& f) { f.name = std::string(100, 'n'); },
       "Поле «Название» длиннее 16 символов"},
      {"17-character device number", [](AbonentForm& f) { f.devId = std::string(17, '1'); },
       "Поле «№ прибора» длиннее 16 символов"},
      {"17-character password", [](AbonentForm& f) { f.password = std::string(17, 'p'); },
       "Поле «Пароль администратора» длиннее 16 символов"},
      {"16-character address", [](AbonentForm& f) { f.networkAddress = std::string(16, '5'); },
       "Поле «Сетевой адрес» длиннее 15 символов"},
      {"key past the spin edit", [](AbonentForm& f) { f.key = kKeyMax + 1; }, "Ключ вне диапазона 1..16777215"},
  };
  for (const auto& c : cases) {
    AbonentForm form = ValidForm();
    c.spoil(form);
    TAbonent result;
    // A failed check must leave the output record untouched, so a record that was filled in means
    // the check ran too late.
    result.Key = "untouched";
    EXPECT_EQ(ConfirmAbonent(form, result), c.warning) << c.what;
    EXPECT_EQ(result.Key, "untouched") << c.what;
  }
}

TEST(AbonentForm, BuildsPortAndParameterStrings) {
  const struct {
    const char* what;
    void (*fill)(AbonentForm&);
    std::string port, params;
  } cases[] = {
      {"nothing entered", [](AbonentForm&) {}, "9600,8,N,1,10,1000", "a=f"},
      {"address, shown, 30 s",
       [](AbonentForm& f) { f.networkAddress = "5"; f.showAdditional = true; f.viewValue = 30; },
       "9600,8,N,1,10,1000", "n=5;a=t;t=30"},
      {"m23x HEX", [](AbonentForm& f) { f.driver = "m23x"; f.password = "123456"; }, "9600,8,N,1,10,1000",
       "p=123456h;a=f"},
      {"M23X ASCII with address",
       [](AbonentForm& f) { f.driver = "M23X"; f.password = "abcdef"; f.passwordType = kPasswordAscii; f.networkAddress = "7"; },
       "9600,8,N,1,10,1000", "p=abcdefa;n=7;a=f"},
      {"m23x NONE", [](AbonentForm& f) { f.driver = "m23x"; f.password = "123456"; f.passwordType = kPasswordNone; },
       "9600,8,N,1,10,1000", "p=123456;a=f"},
      {"other driver keeps any password bare", [](AbonentForm& f) { f.password = "12"; f.passwordType = kPasswordAscii; },
       "9600,8,N,1,10,1000", "p=12;a=f"},
      {"115200,7,E,2,200,5000",
       [](AbonentForm& f) { f.speedIndex = 9; f.dataBitsIndex = 0; f.parityIndex = 2; f.stopBitsIndex = 1; f.interval = 200; f.timeOut = 5000; },
       "115200,7,E,2,200,5000", "a=f"},
      {"300,8,O", [](AbonentForm& f) { f.speedIndex = 0; f.parityIndex = 1; f.key = kKeyMax; }, "300,8,O,1,10,1000", "a=f"},
  };
  for (const auto& c : cases) {
    AbonentForm form = ValidForm();
    c.fill(form);
    TAbonent result;
    ASSERT_EQ(ConfirmAbonent(form, result), "") << c.what;
    EXPECT_EQ(result.Port, c.port) << c.what;
    EXPECT_EQ(result.Params, c.params) << c.what;
    EXPECT_EQ(result.Name, "Котельная") << c.what;
    EXPECT_EQ(result.DevId, "778") << c.what;
  }
  AbonentForm largest = ValidForm();
  largest.key = kKeyMax;
  TAbonent result;
  ASSERT_EQ(ConfirmAbonent(largest, result), "");
  // The largest key prints in full as 16777215.
  EXPECT_EQ(result.Key, "16777215");
}

TEST(AbonentForm, ReadsBackWhatItWrote) {
  const struct {
    const char* what;
    std::string driver, params;
    std::string password;
    int type;
    std::string address;
    int view;
    bool shown;
  } cases[] = {
      {"m23x HEX", "m23x", "p=123456h;a=f", "123456", kPasswordHex, "", 10, false},
      {"m23x ASCII", "M23X", "p=abcdefa;n=7;a=t;t=30", "abcdef", kPasswordAscii, "7", 30, true},
      {"m23x NONE", "m23x", "p=123456;a=f", "123456", kPasswordNone, "", 10, false},
      {"m23x 7 characters, unknown suffix", "m23x", "p=123456x", "123456", kPasswordNone, "", 10, false},
      {"other driver: whole value, NONE", "tem104", "p=123456h;a=f", "123456h", kPasswordNone, "", 10, false},
      {"names in any case, first match", "tem104", "N=1;n=2;A=t;T=5", "", kPasswordNone, "1", 5, true},
      {"blanks stay in values", "tem104", "n= 5 ;a=f", "", kPasswordNone, " 5 ", 10, false},
  };
  for (const auto& c : cases) {
    AbonentForm form;
    form.viewValue = 99;
    ApplyParamsString(c.params, c.driver, form);
    EXPECT_EQ(form.password, c.password) << c.what;
    EXPECT_EQ(form.passwordType, c.type) << c.what;
    EXPECT_EQ(form.networkAddress, c.address) << c.what;
    EXPECT_EQ(form.viewValue, c.view) << c.what;
    EXPECT_EQ(form.showAdditional, c.shown) << c.what;
  }
}

TEST(AbonentForm, EmptyParametersShowHexAndKeepTheDisplayTime) {
  AbonentForm form;
  form.password = "x";
  form.passwordType = kPasswordNone;
  form.networkAddress = "9";
  form.showAdditional = true;
  form.viewValue = 45;
  // An empty parameter string clears the password and the address, sets the type to hex and hides
  // the extra display, but unlike a non-empty string without t it leaves the display time as it
  // was.
  ApplyParamsString("", "m23x", form);
  EXPECT_EQ(form.password, "");
  EXPECT_EQ(form.passwordType, kPasswordHex);
  EXPECT_EQ(form.networkAddress, "");
  EXPECT_FALSE(form.showAdditional);
  EXPECT_EQ(form.viewValue, 45);
}

TEST(AbonentForm, PortStringPattern) {
  const struct {
    std::string port;
    bool matches;
    int speed, bits, parity, stop, interval, timeOut;
  } cases[] = {
      {"9600,8,N,1,10,1000", true, 5, 1, 0, 0, 10, 1000},
      {"115200,7,O,2,200,5000", true, 9, 0, 1, 1, 200, 5000},
      {"2400,8,E,1,20,200", true, 3, 1, 2, 0, 20, 200},
      {"9600, 8,N,1,10,1000", false, -1, -1, -1, -1, 10, 200},
      {"9600,8,n,1,10,1000", false, -1, -1, -1, -1, 10, 200},
      {"", false, -1, -1, -1, -1, 10, 200},
  };
  for (const auto& c : cases) {
    AbonentForm form = ValidForm();
    form.interval = 50;
    form.timeOut = 3000;
    EXPECT_EQ(ApplyPortString(c.port, form), c.matches) << c.port;
    EXPECT_EQ(form.speedIndex, c.speed) << c.port;
    EXPECT_EQ(form.dataBitsIndex, c.bits) << c.port;
    EXPECT_EQ(form.parityIndex, c.parity) << c.port;
    EXPECT_EQ(form.stopBitsIndex, c.stop) << c.port;
    EXPECT_EQ(form.interval, c.interval) << c.port;
    EXPECT_EQ(form.timeOut, c.timeOut) << c.port;
  }
}

TEST(AbonentForm, EditedAbonentConfirmsToTheSameStrings) {
  // "p=654321a;n=12;a=t;t=60" loads as an ASCII password with address 12, shown for 60 s.
  // Confirming the form must write back exactly these strings.
  const TAbonent original{"15", "Водоканал", "m23x", "4", "19200,8,N,2,10,500", "p=654321a;n=12;a=t;t=60"};
  AbonentForm form;
  LoadAbonent(original, form);
  TAbonent again;
  ASSERT_EQ(ConfirmAbonent(form, again), "");
  EXPECT_EQ(again, original);
}

}  // namespace
}  // namespace tolva::d246
