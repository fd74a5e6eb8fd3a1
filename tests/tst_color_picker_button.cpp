#include "test_main.h"

class Tst_color_picker_button final : public QObject {
    Q_OBJECT
};

GLYPHORA_TEST_MAIN(Tst_color_picker_button)
#include "tst_color_picker_button.moc"
