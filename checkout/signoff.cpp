#include "signoff.h"

#include "counterworkspace.h"
#include "db.h"
#include "dbfailure.h"
#include "devicehost.h"
#include "heldsales.h"
#include "mainwindow.h"
#include "screens.h"
#include "session.h"
#include "signon.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace pos {

namespace {
// A sale still on the counter that is not finished yet (a paid sale whose
// change screen is up is in the day's shift copy already).
bool openAndUnpaid(CounterWorkspace &ws)
{
    const qint64 id = ws.invoiceNumber().trimmed().toLongLong();
    if (!ws.saleOpen() || id <= 0)
        return false;
    return !gConn().scalar(R"(SELECT 1 FROM "Open_Shift" WHERE "InvoiceID" = ?)", {id}).isValid();
}
} // namespace

void SignOffStation(QWidget *spare)
{
    const QList<CounterWorkspace *> counters = loadedCounters();
    for (CounterWorkspace *ws : counters) {
        try {
            if (openAndUnpaid(*ws))
                holdSale(*ws, heldSaleNote(ws->invoiceNumber().trimmed().toLongLong()));
        } catch (const DbError &e) {
            LogDbFailure(QStringLiteral("the open sale %1 was not held at the log-off").arg(ws->invoiceNumber()), e);
        }
    }
    QList<QPointer<QDialog>> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d != spare && d->isVisible() && d->objectName() != "frmPassLogin")
            open << d;
    for (const QPointer<QDialog> &d : open)
        if (d)
            d->reject();
    DeviceHost::stopDevices();
    // A counter may be below on the stack (its button opened the screen
    // that ends here): it goes once that work has returned.
    for (CounterWorkspace *ws : counters) {
        ws->counterWindow()->hide();
        ws->counterWindow()->deleteLater();
    }
    if (!LogOffMainWindow()) {
        // As the main window's log-off: a sign-off that cannot be saved is
        // tried again by the next sign-on.
        if (SignOffCashier())
            SignOn::leaveSession();
        Screens::open(Screens::kPassLogin);
    }
}

} // namespace pos
