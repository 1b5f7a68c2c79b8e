// The worker framework: the standard opening, its failure table, stopping,
// ending and the hand-over to the user-interface thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <new>
#include <vector>

#include "core/link/model_codes.h"
#include "core/ops/time_seam.h"
#include "core/ops/worker.h"
#include "core/ops/worker_slot.h"
#include "core/serial/clock.h"
#include "core/serial/exchange_trace.h"
#include "tests/core/link_fixture.h"

namespace tolva {
namespace {

// A failed mandatory command ends with this prefix followed by the command; the other failures use
// only its part before the comma.
constexpr const char* kPrefix = "При чтении настроек произошла ошибка, команда: ";

// A worker whose body and model check a test chooses; it counts the panel steps.
class ScriptedWorker : public Worker {
 public:
  using Body = std::function<void(ScriptedWorker&)>;
  // The model check is fixed by the test; by default it accepts any banner.
  ScriptedWorker(Shell& shell, Variant variant, Body body, ModelCheck check = ModelCheck::Accept)
      : Worker(shell, variant, kPrefix), body_(std::move(body)), check_(check) {}

  // Counters owned by the fixture; while a pointer is null, that step is not counted.
  int* beginSteps = nullptr;
  int* endSteps = nullptr;

  // Fixes every SendAndWait setting except mandatory, so tests choose only whether a failure ends
  // the worker.
  bool Send(const std::string& command, std::string& answer, bool mandatory = true) {
    return SendAndWait(command, 1, answer, 10, true, 300, false, mandatory);
  }
  // The keep-alive of a read that keeps its link: "AT" until told to end.
  void KeepAlive() {
    std::string answer;
    // Each "AT" is optional and its answer is ignored; the loop stops only on a terminate request,
    // so the worker ends only through a stop.
    while (!TerminateRequested()) {
      SendAndWait("AT", 1, answer, 0, false, 300, false, false);
      SleepUnlessTerminated(50);
    }
  }
  using Worker::Pause;
  using Worker::PickGroup;

 protected:
  void Execute() override {
    // MarkSucceeded is reached only when the opening succeeded and the body returned normally; a
    // body that throws leaves the worker not succeeded.
    if (!StandardOpening()) return;
    if (body_) body_(*this);
    MarkSucceeded();
  }
  // The banner's model code is ignored; the test's choice drives accept, wrong device or switch.
  ModelCheck CheckModel(int) override { return check_; }
  void BeginSteps() override {
    if (beginSteps) ++*beginSteps;
  }
  void EndSteps() override {
    if (endSteps) ++*endSteps;
  }

 private:
  Body body_;
  ModelCheck check_;
};

class WorkerTest : public testing::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    device->SetBanner("\r\nTOLVA-G27 READY\r\n");
  }

  // Starts a worker held by the slot and remembers how it ended.
  ScriptedWorker* Start(ScriptedWorker::Body body, Worker::ModelCheck check = Worker::ModelCheck::Accept,
                        int attempts = kBannerAttempts, Worker::Variant variant = Worker::Variant::ForcedStop) {
    auto* worker = new ScriptedWorker(shell, variant, std::move(body), check);
    // Set before Start, because the banner wait reads the number of attempts.
    worker->bannerAttempts = attempts;
    worker->beginSteps = &begins;
    return Launch(worker);
  }
  // The read the automatic switch starts: no banner wait.
  ScriptedWorker* StartWithoutBanner(ScriptedWorker::Body body) {
    auto* worker = new ScriptedWorker(shell, Worker::Variant::ForcedStop, std::move(body));
    // Without the banner wait the worker starts its body at once; beginSteps stays null, so begins
    // does not count this worker.
    worker->SkipHandshake = true;
    return Launch(worker);
  }
  ScriptedWorker* Launch(ScriptedWorker* worker) {
    // ended is reset here, so WaitEnd waits for this worker and not for one that ended before.
    worker->endSteps = &ends;
    ended = false;
    // The end callback is attached before Start, so it is in place by the time the worker can end;
    // it records the result for the assertions.
    slot.Attach(worker, [this, worker] {
      succeeded = worker->Succeeded();
      ended = true;
    });
    worker->Start();
    return worker;
  }
  // Runs the user-interface loop until the device has received the command.
  bool SawCommand(const std::string& command) {
    return loop.RunUntil(
        [&] {
          const auto commands = device->Commands();
          return std::find(commands.begin(), commands.end(), command) != commands.end();
        },
        5000, /*pollMs=*/10);  // the device records on its own thread, without a post
  }
  bool WaitEnd(int timeoutMs = 10000) {
    return loop.RunUntil([this] { return ended; }, timeoutMs);
  }

  WorkerSlot slot;
  bool ended = false;
  bool succeeded = false;
  int begins = 0;
  int ends = 0;
};

TEST_F(WorkerTest, ReadsAfterTheBannerAndEndsNormally) {
  device->SetValue("IMEI", "351234");
  // The banner comes only after 400 ms, so the body runs only after the worker has waited for it.
  device->PowerOnAfter(400);
  std::string imei;
  Start([&](ScriptedWorker& w) {
    std::string answer;
    w.Send("AT$IMEI?", answer);
    // PickGroup ignores case, so "^imei:" matches the device's "IMEI: 351234".
    w.PickGroup("^imei:\\s*(\\d+)", answer, imei);
  });
  ASSERT_TRUE(WaitEnd());
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(imei, "351234");
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_GE(view.waitDialogCloses, 1);
  EXPECT_EQ(view.progressMax, 1);
  EXPECT_EQ(view.progressPosition, 1);
  EXPECT_EQ(view.steps, 1);
  // A normal end closes the port, and the slot no longer counts the worker as running.
  EXPECT_FALSE(cable->PcOpen());
  EXPECT_FALSE(slot.Running());
}

TEST_F(WorkerTest, PortThatCannotBeOpened) {
  // No virtual port has this name, so the opening fails before any banner wait.
  shell.Link().SetPortName("virtual:nobody-here");
  Start({});
  ASSERT_TRUE(WaitEnd());
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(view.LastStatus(), "Соединение с COM портом не удалось");
  EXPECT_GE(view.waitDialogCloses, 1);
  EXPECT_EQ(ends, 1);
}

TEST_F(WorkerTest, TerminateDuringTheBannerWaitAbortsIt) {
  ScriptedWorker* worker = Start({});
  // This status means the banner wait is under way, so the terminate request arrives in the middle
  // of it.
  loop.RunUntil([this] { return view.LastStatus() == "Установка связи с устройством..."; }, 3000);
  worker->Terminate();  // what Escape in the wait dialog does
  EXPECT_TRUE(shell.Link().ExchangesInterrupted()) << "the poll in progress is cut short";
  ASSERT_TRUE(WaitEnd(3000));
  EXPECT_EQ(view.LastStatus(), "Ожидание прервано");
  EXPECT_FALSE(cable->PcOpen());
  EXPECT_EQ(ends, 1);
}

TEST_F(WorkerTest, SilentDeviceGivesUpAfterItsAttempts) {
  // Three attempts instead of the real number keep the test short and still end in the give-up
  // status.
  Start({}, Worker::ModelCheck::Accept, 3);
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(view.LastStatus(), "Не удалось подключиться к устройству");
  EXPECT_GE(view.waitDialogCloses, 1);
  EXPECT_FALSE(cable->PcOpen());
  EXPECT_EQ(ends, 1);
}

// At the real number of attempts, on the manual clock: every banner poll
// empties the input, settles 10 ms and listens 200 ms, 146 times.
TEST_F(WorkerTest, SilentDeviceAtTheRealAttemptsPollsEvery210MsForAboutThirtySeconds) {
  const uint64_t before = ProcessTrace().LastSequence();
  const ClockTime start = TheClock().Now();
  Start({});
  ASSERT_TRUE(WaitEnd(60000));
  // TheClock is the manual clock, so 29 to 45 seconds is simulated time: 146 polls of 210 ms come
  // to about 30.7 s.
  const auto took = TheClock().Now() - start;
  EXPECT_EQ(view.LastStatus(), "Не удалось подключиться к устройству");
  EXPECT_GE(took, std::chrono::seconds(29));
  EXPECT_LT(took, std::chrono::seconds(45));
  std::vector<ClockTime> polls;
  for (const TraceEntry& entry : ProcessTrace().Since(before)) {
    // Each banner poll first empties the input and logs a "purge" event, so counting those events
    // counts the polls.
    if (entry.direction == TraceDirection::Event && entry.bytes == "purge") polls.push_back(entry.time);
  }
  ASSERT_EQ(polls.size(), static_cast<size_t>(kBannerAttempts));
  for (size_t i = 1; i < polls.size(); ++i) {
    // 210 ms is the 10 ms settle plus the 200 ms listen, with no drift between polls.
    EXPECT_EQ(polls[i] - polls[i - 1], std::chrono::milliseconds(210)) << "before poll " << i;
  }
}

TEST_F(WorkerTest, BannerOfAModelTheSelectionDoesNotServe) {
  device->PowerOnAfter(100);
  // A banner of a model the selection does not serve ends the worker with the wrong-device status
  // and closes the port.
  Start({}, Worker::ModelCheck::WrongDevice);
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(view.LastStatus(), "Выбрано некорректное устройство");
  EXPECT_FALSE(cable->PcOpen());
  EXPECT_EQ(ends, 1);
}

TEST_F(WorkerTest, BannerOfAnotherMenuItemQueuesTheSwitchAndLeavesThePortOpen) {
  device->PowerOnAfter(100);
  Start({}, Worker::ModelCheck::SwitchModel);
  ASSERT_TRUE(WaitEnd());
  // The switch is queued with the banner's code; the port stays open for the next worker, EndSteps
  // does not run and the status stays on the connecting line.
  EXPECT_EQ(view.switchRequests, 1);
  EXPECT_EQ(view.lastSwitchCode, banner::kG27);
  EXPECT_EQ(shell.SwitchModel(), banner::kG27);
  EXPECT_TRUE(cable->PcOpen());
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(view.LastStatus(), "Установка связи с устройством...");
}

TEST_F(WorkerTest, MandatoryCommandThatFailsEndsWithThePrefixAndTheCommand) {
  sim::Faults faults;
  // The device answers AT$VERSION? with an error; since it is mandatory, the body stops there and
  // AT$NEVER? is never sent.
  faults.errorOn = {"AT$VERSION?"};
  device->SetFaults(faults);
  device->PowerOnAfter(100);
  Start([](ScriptedWorker& w) {
    std::string answer;
    w.Send("AT$VERSION?", answer);
    w.Send("AT$NEVER?", answer);
  });
  ASSERT_TRUE(WaitEnd());
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(view.LastStatus(), std::string(kPrefix) + "AT$VERSION?");
  EXPECT_EQ(device->Commands().back(), "AT$VERSION?");
  EXPECT_FALSE(cable->PcOpen());
}

// Only a command follows "команда: "; a step that failed, or an error of the
// platform, is told after the prefix's head with its reason.
TEST_F(WorkerTest, AFailureThatIsNoCommandIsNotShownAsOne) {
  // Each case ends the body with a different exception: WorkerError puts its text after the full
  // prefix, StepError puts its text after the prefix's head and a colon, and any other exception
  // becomes an internal error with the exception's type.
  const struct {
    const char* what;
    std::function<void()> fail;
    std::string status;
  } cases[] = {
      {"a command", [] { throw WorkerError("AT$VERSION?"); }, std::string(kPrefix) + "AT$VERSION?"},
      {"a step", [] { throw StepError("Не удалось открыть файл"); },
       "При чтении настроек произошла ошибка: Не удалось открыть файл"},
      {"the platform", [] { throw std::bad_alloc(); },
       "При чтении настроек произошла ошибка: внутренняя ошибка (std::bad_alloc)"},
  };
  for (const auto& c : cases) {
    // The captured case stays valid, because WaitEnd waits for this worker to end before the loop
    // moves on.
    StartWithoutBanner([&c](ScriptedWorker&) { c.fail(); });
    ASSERT_TRUE(WaitEnd()) << c.what;
    EXPECT_FALSE(succeeded) << c.what;
    EXPECT_EQ(view.LastStatus(), c.status) << c.what;
  }
}

TEST_F(WorkerTest, OptionalCommandNeverAnsweredIsPassedOver) {
  sim::Faults faults;
  // The device never answers AT$OPTIONAL?; as an optional command it returns false, leaves
  // optional unchanged and lets the next command run.
  faults.silentOn = {"AT$OPTIONAL?"};
  device->SetFaults(faults);
  device->SetValue("NAME", "x");
  device->PowerOnAfter(100);
  std::string optional = "untouched";
  bool reachedNext = false;
  Start([&](ScriptedWorker& w) {
    std::string answer;
    if (w.Send("AT$OPTIONAL?", answer, false)) optional = answer;
    reachedNext = w.Send("AT$NAME?", answer);
  });
  ASSERT_TRUE(WaitEnd());
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(optional, "untouched");
  EXPECT_TRUE(reachedNext);
}

TEST_F(WorkerTest, ForcedStopLeavesNoMessageAndTouchesNeitherWindowNorPort) {
  device->PowerOnAfter(100);
  Start([](ScriptedWorker& w) { w.KeepAlive(); });
  ASSERT_TRUE(SawCommand("AT"));
  loop.RunPending();
  const size_t shown = view.statusLines.size();
  const int closes = view.waitDialogCloses;
  // true asks for a forced stop: no status line, no closing of the wait dialog, no EndSteps, and
  // the port stays open.
  EXPECT_TRUE(slot.StopWorker(true, nullptr));
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(view.statusLines.size(), shown);
  EXPECT_EQ(view.waitDialogCloses, closes);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(cable->PcOpen());
  // The next opening finds the port open and reports success at once.
  EXPECT_TRUE(shell.Link().OpenPort());
}

TEST_F(WorkerTest, ReadStartedWhileAnotherKeepsItsLinkRunsWhenTheFirstHasEnded) {
  device->PowerOnAfter(100);
  Start([](ScriptedWorker& w) { w.KeepAlive(); });
  ASSERT_TRUE(SawCommand("AT"));
  int continuations = 0;
  bool secondEnded = false;
  // An ordinary stop runs its continuation only after the first worker has ended and closed its
  // port; the second worker is not held by the slot.
  ASSERT_TRUE(slot.StopWorker(false, [&] {
    ++continuations;
    EXPECT_FALSE(cable->PcOpen());  // the first closed its port
    auto* second = new ScriptedWorker(shell, Worker::Variant::ForcedStop, {});
    second->SkipHandshake = true;
    second->onDone = [&] { secondEnded = true; };
    second->Start();
  }));
  ASSERT_TRUE(loop.RunUntil([&] { return secondEnded; }, 10000));
  EXPECT_EQ(continuations, 1);
  EXPECT_EQ(ends, 1);  // the first ended normally
  // Nothing is running in the slot any more, so a further stop has nothing to stop and returns
  // false.
  EXPECT_FALSE(slot.StopWorker(false, nullptr));
}

TEST_F(WorkerTest, AStopInterruptsTheExchangeAndTheNextOperationResumes) {
  device->PowerOnAfter(100);
  Start([](ScriptedWorker& w) { w.KeepAlive(); });
  ASSERT_TRUE(SawCommand("AT"));
  EXPECT_FALSE(shell.Link().ExchangesInterrupted());
  ASSERT_TRUE(slot.StopWorker(false, nullptr));
  // An ordinary stop sets the link's interrupted flag at once, cutting short the exchange in
  // progress.
  EXPECT_TRUE(shell.Link().ExchangesInterrupted());
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(ends, 1);

  device->SetValue("NAME", "after");
  std::string name;
  StartWithoutBanner([&](ScriptedWorker& w) { w.Send("AT$NAME?", name); });
  // Starting the next worker clears the flag, so its exchanges run as usual.
  EXPECT_FALSE(shell.Link().ExchangesInterrupted());
  ASSERT_TRUE(WaitEnd());
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(name, "NAME: after");
}

// A stop request that makes a mandatory command fail is no failure of the
// device: no error line, and the worker ends normally.
TEST_F(WorkerTest, AStopDuringAMandatoryCommandShowsNoFailure) {
  sim::Faults faults;
  faults.silentOn = {"AT$SLOW?"};
  device->SetFaults(faults);
  device->PowerOnAfter(100);
  Start([](ScriptedWorker& w) {
    std::string answer;
    w.Send("AT$SLOW?", answer);
  });
  ASSERT_TRUE(SawCommand("AT$SLOW?"));
  ASSERT_TRUE(slot.StopWorker(false, nullptr));
  ASSERT_TRUE(WaitEnd());
  EXPECT_FALSE(succeeded);
  // No status line starts with the failure prefix: the stop, not the device, made the command
  // fail.
  for (const std::string& line : view.statusLines) EXPECT_EQ(line.rfind(kPrefix, 0), std::string::npos) << line;
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(cable->PcOpen());
}

TEST_F(WorkerTest, EveryContinuationGivenToAStopRunsOnceInOrder) {
  device->PowerOnAfter(100);
  Start([](ScriptedWorker& w) { w.KeepAlive(); });
  ASSERT_TRUE(SawCommand("AT"));
  std::vector<int> order;
  // The later requests are forced, and a forced request is never lowered, so ends stays 0; the
  // null continuation adds nothing to the order.
  ASSERT_TRUE(slot.StopWorker(false, [&] { order.push_back(1); }));
  ASSERT_TRUE(slot.StopWorker(true, nullptr));  // a model change: no continuation of its own
  ASSERT_TRUE(slot.StopWorker(true, [&] { order.push_back(2); }));
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(ends, 0);  // forced by the later requests
  // After the shell has dropped its workers the continuations have not run again.
  loop.RunUntil([this] { return !shell.HasWorkers(); }, 3000);
  EXPECT_EQ(order.size(), 2u);
}

// Shutting the loop down drops the end notification: the slot then still
// holds its (ended) worker, which must still be alive to be asked anything.
TEST_F(WorkerTest, ASlotNeverHoldsAFreedWorker) {
  device->PowerOnAfter(100);
  Start([](ScriptedWorker& w) { w.KeepAlive(); });
  ASSERT_TRUE(SawCommand("AT"));
  // The shutdown ends the worker, but the loop drops its end notification, so ended stays false
  // while the slot still holds the ended worker.
  EXPECT_TRUE(shell.ShutdownWorkers(5000));
  EXPECT_TRUE(shell.Link().ExchangesInterrupted());
  ASSERT_TRUE(slot.Running());
  EXPECT_TRUE(slot.Current()->Ended());
  // Stopping an ended worker that the slot still holds returns true and does not run the end
  // callback.
  EXPECT_TRUE(slot.StopWorker(false, nullptr));
  EXPECT_FALSE(ended);
}

TEST_F(WorkerTest, AnOrdinaryStopNeverLowersAForcedOne) {
  device->PowerOnAfter(100);
  Start([](ScriptedWorker& w) { w.KeepAlive(); });
  ASSERT_TRUE(SawCommand("AT"));
  // A forced stop followed by an ordinary one ends as forced: no EndSteps and the port stays open.
  slot.StopWorker(true, nullptr);
  slot.StopWorker(false, nullptr);
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(cable->PcOpen());
}

TEST_F(WorkerTest, ShutdownEndsARunningWorkerSilentlyWithinItsTimeOut) {
  sim::Faults faults;
  faults.silentOn = {"AT$SLOW?"};
  device->SetFaults(faults);
  device->PowerOnAfter(100);
  Start([](ScriptedWorker& w) {
    std::string answer;
    // The body never returns by itself; only the shutdown's interruption ends it, well under its 5
    // s time-out.
    for (;;) w.Send("AT$SLOW?", answer, false);
  });
  ASSERT_TRUE(SawCommand("AT$SLOW?"));
  const size_t shown = view.statusLines.size();
  const auto start = TheClock().Now();
  EXPECT_TRUE(shell.ShutdownWorkers(5000));
  EXPECT_LT(TheClock().Now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(shell.Link().ExchangesInterrupted());
  EXPECT_EQ(view.statusLines.size(), shown);
  EXPECT_FALSE(shell.HasWorkers());
}

TEST_F(WorkerTest, PauseFollowsTheTimeSeam) {
  device->PowerOnAfter(100);
  // At 5 % a 4000 ms pause lasts 4000 × 5 / 100 = 200 ms.
  SetPauseScalePercent(5);
  ClockTime::duration took{};
  Start([&](ScriptedWorker& w) {
    const auto start = TheClock().Now();
    w.Pause(4000);  // 200 ms at 5 %
    took = TheClock().Now() - start;
  });
  ASSERT_TRUE(WaitEnd());
  // The scale goes back to 100 % once the worker has ended, so later tests pause for the full
  // time; ScaledPauseMs(1000) then gives 1000.
  SetPauseScalePercent(100);
  EXPECT_GE(took, std::chrono::milliseconds(200)) << "the pause is waited for";
  EXPECT_LT(took, std::chrono::milliseconds(2000)) << "unscaled it would last 4 s";
  EXPECT_EQ(ScaledPauseMs(1000), 1000);
}

// Even an optional command that the link refused ends the operation: what
// would follow builds on a setting that never went out. The status line shows
// the command with its control character written out and its secret masked.
TEST_F(WorkerTest, ACommandTheLinkRefusesEndsTheOperationWithItsCommandShown) {
  device->PowerOnAfter(100);
  Start([&](ScriptedWorker& w) {
    std::string answer;
    // The CR inside the value would start a second command, so the link refuses the command
    // without sending it. Although it is optional, the worker ends, and AT$ABSAVE is never sent.
    w.Send("AT$ABPARAMS=p=654321h;a=f\rAT&F", answer, /*mandatory=*/false);
    w.Send("AT$ABSAVE", answer);
  });
  ASSERT_TRUE(WaitEnd());
  EXPECT_FALSE(succeeded);
  // The status line shows the CR as the two characters \r, masks the password as p=**** and says
  // that a control character in the value stopped the command from being sent.
  EXPECT_EQ(view.LastStatus(), std::string(kPrefix) +
                                   "AT$ABPARAMS=p=****;a=f\\rAT&F (управляющий символ в значении, команда не отправлена)");
  EXPECT_TRUE(device->Commands().empty()) << device->Commands().front();
}

TEST(PickGroup, TakesGroupOneCaseInsensitivelyAndTrimsControlCharacters) {
  struct Case {
    std::string expression;
    std::string answer;
    bool found;
    std::string value;
  };
  // Each case gives a pattern, an answer, whether group 1 is found and the value expected. Spaces,
  // tabs and control bytes around the group are trimmed, so " \x01 TOLVA.DV \x02" gives
  // "TOLVA.DV". \d{1,3} takes "123" from "1234", and an answer with no match leaves the value at
  // "before".
  const Case cases[] = {
      {"^apn:\\s*(.*)$", "APN: internet\t", true, "internet"},
      {"^apn:(.*)$", "apn: \x01 TOLVA.DV \x02", true, "TOLVA.DV"},
      {"version:\\s*(\\d{1,3})", "VERSION: 1234", true, "123"},
      {"^imei:(\\d+)", "NAME: x", false, "before"},
      {"^imei:(\\d+)", "", false, "before"},
      // A megabyte of answer once overflowed the stack of a recursive matcher.
      {"MDMID: ?(.+)", "MDMID: " + std::string(1 << 20, '7'), true, std::string(1 << 20, '7')},
  };
  EventLoop loop;
  testing::RecordingView view;
  Shell shell(loop, view);
  // The worker is never started; PickGroup is called directly on the test's thread, with an empty
  // prefix.
  class Probe : public Worker {
   public:
    explicit Probe(Shell& s) : Worker(s, Variant::Plain, "") {}
    using Worker::PickGroup;
    void Execute() override {}
  } probe(shell);
  for (const Case& c : cases) {
    std::string value = "before";
    EXPECT_EQ(probe.PickGroup(c.expression, c.answer, value), c.found) << c.answer;
    EXPECT_EQ(value, c.value) << c.answer;
  }
}

}  // namespace
}  // namespace tolva
