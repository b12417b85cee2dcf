#pragma once

class QCoreApplication;

namespace tamsel::platform {

// Every text of the suite is Chinese, so Qt's own texts are too (the boxes'
// buttons, the text fields' menus, the date popups) whatever the system's
// language, and dates and numbers are shown the Chinese way. The files keep
// their own fixed forms, which never go through the locale.
// Returns whether Qt's Chinese texts were found.
bool installChineseUi(QCoreApplication& app);

} // namespace tamsel::platform
