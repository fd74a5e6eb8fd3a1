// Times the settings field of one sample text holding a long wording in one line, as a start with such a
// saved text or a paste gives it: the field shown with it, and then one keystroke at its end. Three
// wordings (words with spaces, one unbroken run of letters, Japanese), each at the length the cards draw and
// four times that, with the field's own wrapping and with Qt's default for comparison. The field as shipped
// must stay well under a frame's worth of tens of milliseconds at the cards' length.
#include "l10n/app_localizations.h"
#include "text/text_limit.h"
#include "ui/settings/text_settings_item.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

QString wording(int kind, qsizetype length)
{
    QString text(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i) {
        switch (kind) {
        case 0:
            text[i] = i % 7 == 6 ? QChar(u' ') : QChar(char16_t(u'a' + i % 26));
            break;
        case 1:
            text[i] = QChar(char16_t(u'a' + i % 26));
            break;
        default:
            text[i] = QChar(char16_t(0x3042 + i % 80));
            break;
        }
    }
    return text;
}

// The median of three runs, in milliseconds: {shown, keystroke}.
std::pair<double, double> measure(const QString& text, qsizetype limit,
                                  std::optional<QTextOption::WrapMode> wrap)
{
    QList<double> shown;
    QList<double> typed;
    for (int run = 0; run < 3; ++run) {
        TextSettingsItem item(
            {.index = 0, .config = PreviewTextConfig::newText({}), .maxWordingLength = limit});
        auto* field = item.findChild<QPlainTextEdit*>(QStringLiteral("textField"));
        if (wrap)
            field->setWordWrapMode(*wrap);
        item.resize(320, 800);
        item.show();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        item.setValues({.index = 0, .config = PreviewTextConfig::newText(text), .maxWordingLength = limit});
        item.repaint();
        QApplication::processEvents();
        shown.append(timer.nsecsElapsed() / 1e6);
        field->moveCursor(QTextCursor::End);
        field->setFocus();
        timer.restart();
        QTest::keyClick(field, Qt::Key_X);
        field->repaint();
        QApplication::processEvents();
        typed.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(shown.begin(), shown.end());
    std::sort(typed.begin(), typed.end());
    return {shown[1], typed[1]};
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    AppLocalizations::install(QLocale::English);
    const char* kinds[] = {"words", "one unbroken run", "Japanese"};
    for (const qsizetype length : {TextLimit::maxLength, 4 * TextLimit::maxLength}) {
        for (int kind = 0; kind < 3; ++kind) {
            const QString text = wording(kind, length);
            // The limit is lifted so that the longer wording is laid out whole.
            const auto [shown, typed] = measure(text, length + 1, std::nullopt);
            const auto [qtShown, qtTyped] =
                measure(text, length + 1, QTextOption::WrapAtWordBoundaryOrAnywhere);
            std::printf(
                "%lld units, %s: shown %.1f ms, keystroke %.1f ms (Qt's default wrap: %.1f / %.1f ms)\n",
                static_cast<long long>(length), kinds[kind], shown, typed, qtShown, qtTyped);
        }
    }
    return 0;
}
