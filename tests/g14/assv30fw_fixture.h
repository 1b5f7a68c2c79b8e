#pragma once
// A simulated ASSV030 in firmware mode on a virtual cable, a shell whose
// window records what it is shown, and a plain G14 panel that also records
// the resets and warnings of these operations.

#include "devices/g14/assv30fw_plain_panel.h"
#include "devices/g14/read_conf_assv30fw_thread.h"
#include "devices/g14/test_signal_assv30fw_thread.h"
#include "devices/g14/write_conf_assv30fw_thread.h"
#include "sim/assv030/assv030_firmware_device.h"
#include "tests/g14/g14_fixture.h"
#include "tests/support/device_line.h"

namespace tolva::g14test {

class Assv30FwTest : public ::testing::Test {
 protected:
  // Virtual time for everything on the cable; first, so it outlives every thread below.
  ManualClockScope manualClock_;

  void SetUp() override {
    portName_ = std::string("virtual:assv30fw-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    cable_ = VirtualPortRegistry::Create(portName_);
    shell_.Link().SetPortName(portName_);
    shell_.SetProfile(TestProfile());
    shell_.SetSelectedModel(Model::Assv030Firmware);
  }
  void TearDown() override {
    device_.reset();
    VirtualPortRegistry::Remove(portName_);
  }

  sim::SimAssv030Firmware& Connect(const std::string& serial = sim::kSimAssv030FwSerial) {
    device_ = std::make_unique<sim::SimAssv030Firmware>(sim::MakeVirtualLine(cable_), serial);
    device_->Start();
    return *device_;
  }

  // Starts the worker and runs the loop until its end notification has run;
  // with switchOn the device is switched on (again, if the read missed it).
  void RunToEnd(Worker* worker, bool switchOn = false) {
    bool done = false;
    worker->onDone = [&] { done = true; };
    worker->Start();
    if (switchOn) {
      tolva::testing::SwitchOnUntil(*device_, loop_, [&] { return done || !device_->Commands().empty(); }, 300);
    }
    ASSERT_TRUE(loop_.RunUntil([&] { return done; }, 60000)) << "the operation did not end";
    ASSERT_TRUE(loop_.RunUntil([&] { return !shell_.HasWorkers(); }, 5000, /*pollMs=*/10))
        << "the worker thread lingers";
  }
  void Read() { RunToEnd(new TReadConfAssv30FwThread(shell_, panel_, panel_), true); }
  void Write(const G14PortChoice& choice) {
    Assv30FwWriteInput input;
    input.Choice = choice;
    input.ReadSettings = panel_.state.ReadSettings;
    input.Firmware = panel_.state.Firmware;  // as the panel hands them over
    input.FirmwareSerial = panel_.state.FirmwareSerial;
    RunToEnd(new TWriteConfAssv30FwThread(shell_, panel_, panel_, input));
  }

  EventLoop loop_;
  RecordingView view_;
  Shell shell_{loop_, view_};
  Assv30FwPlainPanel panel_;
  std::string portName_;
  std::shared_ptr<VirtualCable> cable_;
  std::unique_ptr<sim::SimAssv030Firmware> device_;
};

}  // namespace tolva::g14test
