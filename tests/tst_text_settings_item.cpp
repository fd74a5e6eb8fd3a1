#include "test_main.h"

class Tst_text_settings_item final : public QObject {
    Q_OBJECT
};

GLYPHORA_TEST_MAIN(Tst_text_settings_item)
#include "tst_text_settings_item.moc"
