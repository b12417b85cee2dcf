#pragma once

#include "desk/widget/skinnedpanel.h"

namespace tamsel::desk {

// The settings panel of the widget with its three drawn "确定" buttons. Its
// option controls are placed on it by their owners.
class SettingsPanel : public SkinnedPanel {
    Q_OBJECT
public:
    explicit SettingsPanel(QWidget* parent = nullptr);
};

} // namespace tamsel::desk
