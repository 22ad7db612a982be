/*
 * Shows message boxes, text prompts and file choosers, or lets an installed handler answer in
 * their place. Each call looks at its handler first and opens no window when one is set. The
 * handlers and the prepared input reply are static state shared by all callers, so they stay in
 * force until set again.
 */
#include "dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace pos::Ui {

namespace {
// A local static is built on first use, so setting a handler works even during static
// initialization elsewhere.
Handler &handler()
{
    static Handler h;
    return h;
}
QString &inputReply()
{
    static QString s;
    return s;
}
}

void setHandler(Handler h) { handler() = std::move(h); }
void setInputReply(const QString &text) { inputReply() = text; }

Answer msgBox(const QString &text, Buttons buttons, Icon icon, const QString &title, QWidget *parent)
{
    const QString t = title.isEmpty() ? kProgramTitle : title;
    if (handler())
        return handler()(Shown{text, t, icon, buttons, false, {}});

    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(t);
    box.setText(text);
    switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: break;
    }
    using B = QMessageBox::StandardButton;
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(B::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(B::Ok | B::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(B::Yes | B::No); break;
    case Buttons::YesNoCancel: box.setStandardButtons(B::Yes | B::No | B::Cancel); break;
    case Buttons::AbortRetryIgnore: box.setStandardButtons(B::Abort | B::Retry | B::Ignore); break;
    case Buttons::RetryCancel: box.setStandardButtons(B::Retry | B::Cancel); break;
    }
    switch (box.exec()) {
    case B::Ok: return Answer::Ok;
    case B::Yes: return Answer::Yes;
    case B::No: return Answer::No;
    case B::Abort: return Answer::Abort;
    case B::Retry: return Answer::Retry;
    case B::Ignore: return Answer::Ignore;
    // Cancel and any result without a case end here. A Yes/No caller gets No, because Cancel is
    // not among its choices.
    default: return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

std::optional<QString> inputBox(const QString &prompt, const QString &title, const QString &defaultText, QWidget *parent)
{
    const QString t = title.isEmpty() ? kProgramTitle : title;
    if (handler()) {
        Answer a = handler()(Shown{prompt, t, Icon::None, Buttons::OkCancel, true, defaultText});
        // Any answer but Cancel returns the text last given to setInputReply(); defaultText is
        // merely passed to the handler.
        if (a == Answer::Cancel)
            return std::nullopt;
        return inputReply();
    }
    bool ok = false;
    QString s = QInputDialog::getText(parent ? parent : QApplication::activeWindow(), t, prompt,
                                      QLineEdit::Normal, defaultText, &ok);
    // ok tells a cancelled prompt from an empty text that was confirmed.
    if (!ok)
        return std::nullopt;
    return s;
}

} // namespace pos::Ui

#include <QFileDialog>

namespace pos::Ui {

namespace {
FileHandler &fileHandler()
{
    static FileHandler h;
    return h;
}
}

void setFileHandler(FileHandler h) { fileHandler() = std::move(h); }

QString chooseFile(const QString &title, const QString &filter, bool saveStyle, QWidget *parent, const QString &startPath)
{
    if (fileHandler())
        return fileHandler()(title);
    QWidget *p = parent ? parent : QApplication::activeWindow();
    // The save dialog returns an existing file's name without asking, so a question about
    // overwriting is left to the caller. A cancelled dialog gives an empty string.
    return saveStyle ? QFileDialog::getSaveFileName(p, title, startPath, filter, nullptr, QFileDialog::DontConfirmOverwrite)
                     : QFileDialog::getOpenFileName(p, title, startPath, filter);
}

} // namespace pos::Ui
