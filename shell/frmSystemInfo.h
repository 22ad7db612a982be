#pragma once
// The system's facts for a support call, in a small window of the program
// (the About box's "&System Info..."): the operating system, kernel and
// architecture, the Qt version, the database engine and its version, and
// the station's printers and serial ports. Nothing secret is read: no
// password, no setting but the database's address as the status bar
// shows it.
#include <QDialog>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace pos {

struct SystemFacts {
    std::vector<std::pair<QString, QString>> lines; // what, and its value
    // One line each, "what: value".
    QString text() const;

    // The facts of this station; nullopt when the system cannot tell them.
    static std::optional<SystemFacts> read();
    // Tests: read() answers from the reader (empty: the system again).
    using Reader = std::function<std::optional<SystemFacts>()>;
    static void setReader(Reader reader);
};

class frmSystemInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmSystemInfo(const SystemFacts &facts, QWidget *parent = nullptr);
    QPlainTextEdit *txtFacts;
    QPushButton *cmdOK;
};

} // namespace pos
