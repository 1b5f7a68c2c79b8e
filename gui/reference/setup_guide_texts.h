#pragma once
// The set-up guide's texts: one step per paragraph, sub-points start with "- ".

namespace tolva::ui {

extern const char* const kSetupGuideG14;
extern const char* const kSetupGuideG27;  // the G27Nano is set up the same way

}  // namespace tolva::ui
