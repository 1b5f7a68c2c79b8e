#pragma once
// Writes a wiring diagram to an SVG or PNG file, drawn as the catalogue
// window draws it. No Qt in this header: tolva-cli calls it.

#include <string>

#include "core/reference/wiring_catalogue.h"

namespace tolva::ui {

// The file's format follows its name's ending, ".svg" or ".png" (any case).
// Works without a display: when no application object exists, one is made
// for the call, on the offscreen platform unless a display is at hand.
// False with a message in error when the format is unknown or the file
// cannot be written.
bool WriteWiringDiagramFile(const wiring::WiringChoice& choice, const std::string& path, std::string& error);

// The title written above the diagram: device, meter, their interfaces.
std::string DiagramTitle(const wiring::WiringChoice& choice, bool converter);

}  // namespace tolva::ui
