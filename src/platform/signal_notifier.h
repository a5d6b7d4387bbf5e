// POSIX signals turned into Qt signals on the UI thread: the handler only writes the signal's
// number into a pipe, and a socket notifier on the pipe's other end emits raised() from the event
// loop, where any work is safe. One object per process.
#pragma once
#include <QObject>
#include <QSocketNotifier>
#include <initializer_list>
#include <memory>

namespace tarnel {

class SignalNotifier : public QObject {
    Q_OBJECT
public:
    // Catches the signals `numbers` from now on; their default handling comes back on destruction.
    explicit SignalNotifier(std::initializer_list<int> numbers, QObject* parent = nullptr);
    ~SignalNotifier() override;
    bool isActive() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void raised(int signalNumber);

private:
    void drain();

    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<int> m_signals;
};

}  // namespace tarnel
