#pragma once
// Qt's own texts (standard buttons, file dialogs) in Russian, from the
// translations Qt ships, so no dialog of this Russian program speaks English.

class QCoreApplication;

namespace tolva {

// Installs Qt's Russian translation into the application; false when the
// translation files are not installed (the texts then stay English).
bool InstallRussianStandardTexts(QCoreApplication& app);

}  // namespace tolva
