// tolva-cli --trace FILE: the exchange log written out as it happens.
#include <CLI/CLI.hpp>

#include "cli/cli_families.h"
#include "core/serial/trace_file.h"

namespace tolva::cli {

void AddTraceOption(CLI::App& app) {
  app.add_option_function<std::string>(
         "--trace",
         [](const std::string& path) {
           std::string error;
           if (!StartTraceFile(path, error)) throw CLI::ValidationError("--trace", error);
         },
         "write every exchange with the device to FILE (- for standard error), one entry a line, "
         "passwords and PINs masked")
      ->type_name("FILE")
      ->trigger_on_parse();
}

}  // namespace tolva::cli
