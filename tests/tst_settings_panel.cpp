#include "test_main.h"

class Tst_settings_panel final : public QObject {
    Q_OBJECT
};

GLYPHORA_TEST_MAIN(Tst_settings_panel)
#include "tst_settings_panel.moc"
