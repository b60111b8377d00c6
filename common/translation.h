#pragma once

class QCoreApplication;

namespace common {

// Loads Qt's own Portuguese texts ("Sim", "Não", "Cancelar") into the
// application; false when the translation file is not installed.
bool installQtTranslation(QCoreApplication &app);

} // namespace common
