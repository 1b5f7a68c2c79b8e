// The kept link of the four modem families that keep one after a read: when
// the modem is lost (unplugged, out of its configuration mode, or silent) the
// "AT" every second notices, the read says so, disables both boxes and closes
// the port. One table over the families; each row runs on the manual clock.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/assv030/assv030_fixture.h"
#include "tests/g27/g27_fixture.h"
#include "tests/g27x/g27x_fixture.h"
#include "tests/t75/t75_fixture.h"

namespace tolva {
namespace {

enum class Loss { Unplugged, LeavesConfigurationMode, FallsSilent };

struct LossSeen {
  bool filled = false;
  bool ended = false;
  bool portBoxDisabled = false;
  bool networkBoxDisabled = false;
  bool portOpen = true;
  std::string status;
};

// A family's fixture run by hand inside the table's test.
template <class Link>
class Bench final : public Link {
 public:
  void TestBody() override {}

  LossSeen Run(Loss loss) {
    this->SetUp();
    StartKeptRead();
    LossSeen seen;
    seen.filled = this->panel.filled;
    if (seen.filled) {
      Lose(loss);
      seen.ended = this->loop_.RunUntil([this] { return this->done; }, 20000);
      if (seen.ended) this->running = nullptr;
    }
    seen.portBoxDisabled = this->panel.Did("DisablePortBox");
    seen.networkBoxDisabled = this->panel.Did("DisableNetworkBox");
    seen.portOpen = this->cable_->PcOpen();
    seen.status = this->view.LastStatus();
    this->TearDown();
    return seen;
  }

 private:
  void StartKeptRead() {
    if constexpr (std::is_same_v<Link, g27::test::G27Link>) {
      this->MakeDevice(sim::G27Model::H48, "2.0.0.0");
      this->StartRead(Model::H48);
    } else {
      this->MakeDevice();
      this->StartRead();
    }
  }

  void Lose(Loss loss) {
    switch (loss) {
      case Loss::Unplugged:
        this->cable_->HangUp();
        return;
      case Loss::LeavesConfigurationMode:
        // The modem leaves its configuration mode between two "AT".
        if constexpr (requires { this->device->SetConfigWindowMs(0); }) {
          this->device->SetConfigWindowMs(0);
        } else {
          ADD_FAILURE() << "this modem has no configuration window";
        }
        return;
      case Loss::FallsSilent: {
        sim::Faults faults;
        faults.silent = true;
        this->device->SetFaults(faults);
        return;
      }
    }
  }
};

template <class Link>
LossSeen RunLoss(Loss loss) {
  Bench<Link> bench;
  return bench.Run(loss);
}

struct LossCase {
  const char* name;
  LossSeen (*run)(Loss);
  Loss loss;
};

void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class KeptLinkLoss : public ::testing::TestWithParam<LossCase> {};

TEST_P(KeptLinkLoss, SaysSoDisablesBothBoxesAndClosesThePort) {
  const LossSeen seen = GetParam().run(GetParam().loss);
  ASSERT_TRUE(seen.filled) << seen.status;
  ASSERT_TRUE(seen.ended) << "the kept link did not notice: " << seen.status;
  EXPECT_EQ(seen.status, "Соединение с устройством разорвано");
  EXPECT_TRUE(seen.portBoxDisabled);
  EXPECT_TRUE(seen.networkBoxDisabled);
  EXPECT_FALSE(seen.portOpen);
}

const LossCase kLossCases[] = {
    {"G27Unplugged", RunLoss<g27::test::G27Link>, Loss::Unplugged},
    {"G27XUnplugged", RunLoss<g27x::test::G27XLink>, Loss::Unplugged},
    {"T75LeavesConfigurationMode", RunLoss<t75::test::T75Link>, Loss::LeavesConfigurationMode},
    {"Assv030FallsSilent", RunLoss<assv030::test::Assv030Link>, Loss::FallsSilent},
    {"T75Unplugged", RunLoss<t75::test::T75Link>, Loss::Unplugged},
    {"Assv030Unplugged", RunLoss<assv030::test::Assv030Link>, Loss::Unplugged},
};

INSTANTIATE_TEST_SUITE_P(Families, KeptLinkLoss, ::testing::ValuesIn(kLossCases),
                         [](const ::testing::TestParamInfo<LossCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tolva
