#include "core/link/model_codes.h"

namespace tolva {

bool SwitchTargetOfBanner(int bannerCode, Model& model) {
  switch (bannerCode) {
    case banner::kG27: model = Model::G27; return true;
    case banner::kG27Nano:
    case banner::kG27NanoShort: model = Model::G27Nano; return true;
    case banner::kH48: model = Model::H48; return true;
    case banner::kT75: model = Model::T75; return true;
    case banner::kG27X: model = Model::G27X; return true;
    default: return false;
  }
}

}  // namespace tolva
