#include "dbfailure.h"

#include <QDebug>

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

} // namespace pos
