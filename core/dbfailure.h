#pragma once
// A failure of the store's database as the people at the station see it:
// a plain sentence in a message box. The driver's text, which may hold
// the statement and its values, goes to the program's log only.
#include "db.h"
#include "dialogs.h"

#include <functional>

namespace pos {

// Writes what failed and the driver's text to the log.
void LogDbFailure(const QString &what, const DbError &error);
// Logs the failure and tells the person the sentence.
void ShowDbFailure(const QString &sentence, const DbError &error, QWidget *parent,
                   const QString &title = QStringLiteral("Failed..."), Ui::Icon icon = Ui::Icon::Information);
// The same for failures met where no message box may open at once (a view
// asking its model for more rows): the sentence is told once the work at
// hand is done, and once for a burst of failures.
std::function<void(const DbError &)> TellDbFailureLater(const QString &sentence, QWidget *parent);

} // namespace pos
