/*
 * Adds the "d246" model to tolva-devsim. Its factory builds a ConsoleDevice and fills it with two
 * drivers, three abonents and a three-line system log before returning it. SetAbonent converts
 * each name from UTF-8 to Windows-1251, so the Cyrillic names under keys "1" and "15" are served
 * as Windows-1251 bytes.
 */
#include "sim/d246/register.h"

#include "sim/d246/console_device.h"

namespace tolva::sim {

void RegisterD246DevsimModels() {
  RegisterDevsimModel({"d246", "D246 data-collection console (drivers, abonents, log, XMODEM upload)",
                       [](std::unique_ptr<DeviceLine> line) -> std::unique_ptr<SimDevice> {
                         auto device = std::make_unique<ConsoleDevice>(std::move(line));
                         device->SetDrivers({{"m23x.bin", "20480"}, {"tem104.bin", "15872"}});
                         // Fields follow ConsoleAbonent's order: name, driver, devId, port,
                         // params.
                         device->SetAbonent("1", {"Котельная №1", "m23x", "12345", "9600,8,N,1,10,1000",
                                                  "p=123456h;n=5;a=t;t=30"});
                         device->SetAbonent("2", {"School 7", "tem104", "778", "2400,8,E,1,20,2000", "a=f"});
                         device->SetAbonent("15", {"Водоканал", "m23x", "4", "19200,8,N,2,10,500", "n=12;a=f"});
                         device->SetSysLog({"2026-12-01 08:00:01 start", "2026-12-01 08:00:05 abonent 1 read ok",
                                            "2026-12-01 09:10:44 abonent 2 no answer"});
                         return device;
                       }});
}

}  // namespace tolva::sim
