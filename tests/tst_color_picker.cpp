#include "test_main.h"

class Tst_color_picker final : public QObject {
    Q_OBJECT
};

GLYPHORA_TEST_MAIN(Tst_color_picker)
#include "tst_color_picker.moc"
