#pragma once

class CommandLine;
class QTextStream;

// glyphora_app --render: the card picture of one font, as Export Image saves it, drawn without a window
// from the saved workspace's texts, typography, background and card size (or the texts given).
class CardRender final {
public:
    // Needs a QGuiApplication (the offscreen platform does). Returns the exit status; errors go to err.
    static int run(const CommandLine& line, QTextStream& err);
};
