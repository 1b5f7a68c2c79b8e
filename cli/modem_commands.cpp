/*
 * Registers the modem families' options and runs their one-off read through RunOrFail, with the
 * link closed afterwards since keepLink is false.
 */
#include "cli/modem_commands.h"

namespace tolva::cli {

void AddModemOptions(CLI::App& sub, ModemOptions& options, const ModelWords& served) {
  AddCommonOptions(sub, options.common, served);
  sub.add_flag("--no-wait", options.noWait,
               "the modem is still in its configuration mode: read without waiting for its banner");
}

void ReadModemOnce(ConsoleShell& console, const ModemOptions& options,
                   const std::function<Worker*(Shell&, const ModemReadOptions&)>& make,
                   const std::function<int(Shell&)>& bannerCode) {
  RunOrFail(console, options.common, [&](Shell& shell) -> Worker* {
    ModemReadOptions read;
    read.keepLink = false;
    Worker* worker = make(shell, read);
    // bannerHeard >= 0 means another family's read already heard the banner. With that, or with
    // --no-wait, no banner will come, so the handshake is skipped and the model is taken from
    // bannerCode.
    if (options.noWait || options.bannerHeard >= 0) {
      worker->SkipHandshake = true;
      shell.Link().SetDetectedModel(bannerCode(shell));
    }
    return worker;
  });
}

}  // namespace tolva::cli
