#pragma once
// Message boxes and input boxes go through these two doors, so that a
// test can answer them and read what the program said.
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace pos::Ui {

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

// The title a box gets when its caller gives none.
inline const QString kProgramTitle = QStringLiteral("BrisquelPOS");

struct Shown {
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    bool isInput = false;
    QString defaultText; // input boxes
};

Answer msgBox(const QString &text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const QString &title = QString(), QWidget *parent = nullptr);
// nullopt when the user cancels.
std::optional<QString> inputBox(const QString &prompt, const QString &title = QString(),
                                const QString &defaultText = QString(), QWidget *parent = nullptr);

// Tests: every box is handed to the handler instead of being shown. An
// input box's answer is the handler's Answer (Ok/Cancel) plus inputReply.
using Handler = std::function<Answer(const Shown &)>;
void setHandler(Handler handler); // empty: real boxes again
void setInputReply(const QString &text);

} // namespace pos::Ui

namespace pos::Ui {
// The file chooser of the setup screens ("save" style or "open" style).
// Empty text when cancelled. Tests answer it through setFileHandler.
QString chooseFile(const QString &title, const QString &filter, bool saveStyle, QWidget *parent = nullptr,
                   const QString &startPath = QString());
using FileHandler = std::function<QString(const QString &title)>;
void setFileHandler(FileHandler h);
}
