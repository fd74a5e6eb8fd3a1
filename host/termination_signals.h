#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the program as closing its windows would when the system asks it to stop (SIGTERM from a logout or
// a session manager, SIGINT from a terminal, SIGHUP when the terminal goes away): the workspace and the
// favourites are written as on any other close. Does nothing where these signals do not exist.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    // One per process: the signals' handler reaches the event loop through a pipe of its own.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void stopRequested();

    QSocketNotifier* m_notifier = nullptr;
};
