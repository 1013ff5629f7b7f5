#pragma once
// The print-training window with a filled practice invoice (screenshots/print-training.png) and that
// invoice as the virtual PDF printer received it (printing-page.png). The printed page needs the
// spooler that tests/support/services.sh starts (QM_TEST_PRINTER, QM_TEST_PRINT_OUT); without it
// only the window is taken.
#include <QDir>

namespace screenshots {

// docs is the folder that holds screenshots/.
bool takeTrainingShots(const QDir& docs);

} // namespace screenshots
