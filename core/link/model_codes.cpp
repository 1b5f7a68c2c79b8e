/*
 * Maps the banner code a device announces at start-up to a model, once for the automatic model
 * switch and once more widely for banners no read switches to.
 */
#include "core/link/model_codes.h"

namespace tolva {

bool SwitchTargetOfBanner(int bannerCode, Model& model) {
  switch (bannerCode) {
    case banner::kG27: model = Model::G27; return true;
    case banner::kG27Nano:
    // Both G27 Nano banners lead to the same model.
    case banner::kG27NanoShort: model = Model::G27Nano; return true;
    case banner::kH48: model = Model::H48; return true;
    case banner::kT75: model = Model::T75; return true;
    case banner::kG27X: model = Model::G27X; return true;
    default: return false;
  }
}

bool ModelOfBanner(int bannerCode, Model& model) {
  // The switch targets are tried first; unknown codes give false and leave model as it was.
  if (SwitchTargetOfBanner(bannerCode, model)) return true;
  switch (bannerCode) {
    case banner::kEnfora: model = Model::Enfora1318; return true;
    case banner::kG27NanoOldFirmware: model = Model::G27Nano; return true;
    case banner::kD246: model = Model::D246; return true;
    case banner::kAssv030: model = Model::Assv030; return true;
    default: return false;
  }
}

}  // namespace tolva
