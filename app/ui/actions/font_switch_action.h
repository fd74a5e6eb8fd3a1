#pragma once

#include "core/disabled_fonts.h"

#include <QObject>
#include <QSet>
#include <QStringList>

class FontPreviewPageState;

// "Disable" and "Enable" on installed cards: their files switched off for every program that uses
// fontconfig, or on again. Glyphora keeps listing them; the cards show that they are off. Windows and macOS
// decide which fonts programs list by what is installed, so there the entries are absent.
class FontSwitchAction final : public QObject {
    Q_OBJECT
public:
    FontSwitchAction(FontPreviewPageState& state, QObject* parent,
                     QString path = DisabledFonts::defaultPath());

    static bool isAvailable() { return DisabledFonts::isSupported(); }

    bool isDisabled(const QString& family) const;
    // Whether any file is switched off, listed or not.
    bool hasDisabled() const { return !m_files.isEmpty(); }
    QSet<QString> disabledAmong(const QStringList& families) const;
    // Whether the card can be switched: an installed family's, with its file known.
    bool canSwitch(const QString& family) const;
    // The cards one card's entry acts on: the ticked installed ones when it is ticked.
    QStringList targets(const QString& family) const;
    void disable(const QStringList& families);
    void enable(const QStringList& families);
    // Reads the file again, as another window or program may have changed it; changed() when it did.
    void reload();

signals:
    void changed();
    void message(const QString& text);

private:
    void apply(bool disable, const QStringList& families);

    FontPreviewPageState& m_state;
    DisabledFonts m_file;
    QSet<QString> m_files;
};
