/*
 * Passes each failure to the log before any message box opens; the delayed form waits for the
 * event loop and then takes the same route through ShowDbFailure().
 */
#include "dbfailure.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

namespace pos {

void LogDbFailure(const QString &what, const DbError &error)
{
    qWarning().noquote() << what << "-" << error.text();
}

void ShowDbFailure(const QString &sentence, const DbError &error, QWidget *parent, const QString &title, Ui::Icon icon)
{
    LogDbFailure(sentence, error);
    Ui::msgBox(sentence, Ui::Buttons::Ok, icon, title, parent);
}

std::function<void(const DbError &)> TellDbFailureLater(const QString &sentence, QWidget *parent)
{
    // Copies of the returned function share this slot. It stays filled until ShowDbFailure()
    // returns, so a burst brings up one box, for its first failure.
    auto pending = std::make_shared<std::optional<DbError>>();
    QPointer<QWidget> to(parent);
    return [pending, sentence, to](const DbError &e) {
        if (*pending || !to)
            return;
        *pending = e;
        // With the parent as context, the call is dropped if that widget is destroyed first.
        QTimer::singleShot(0, to, [pending, sentence, to] {
            const DbError error = **pending;
            ShowDbFailure(sentence, error, to);
            pending->reset();
        });
    };
}

} // namespace pos
