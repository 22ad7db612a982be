/*
 * Builds a frameless notice and registers the screen that shows it modally. The constructor only
 * prepares the timer; the registered opener starts it just before exec(), and its timeout accepts
 * the dialog, so control returns to the caller without any input.
 */
#include "frmLoadingButtonConfig.h"

#include "extraparts.h"
#include "general.h"
#include "screens.h"

#include <QVBoxLayout>

namespace pos {

frmLoadingButtonConfig::frmLoadingButtonConfig(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::FramelessWindowHint)
{
    setObjectName("frmLoadingButtonConfig");
    setFixedSize(extra::twips(9480), extra::twips(2640));
    auto *v = new QVBoxLayout(this);
    lblLoading = extra::label("lblLoading", "Loading Button Configuration...");
    QFont f("Arial", 48);
    f.setBold(true);
    lblLoading->setFont(f);
    lblLoading->setAlignment(Qt::AlignCenter);
    lblLoading->setWordWrap(true);
    v->addWidget(lblLoading);
    tmrUnload.setObjectName("tmrUnload");
    tmrUnload.setSingleShot(true);
    tmrUnload.setInterval(kShownMs);
    connect(&tmrUnload, &QTimer::timeout, this, &QDialog::accept);
}

void registerLoadingNotice()
{
    Screens::provide(Screens::kLoadingButtonConfig, [](QWidget *caller) {
        // The dialog lives on the stack, which works because exec() blocks here and runs the event
        // loop in which the timer fires.
        frmLoadingButtonConfig notice(caller);
        CenterFormOnScreen(&notice);
        notice.tmrUnload.start();
        notice.exec();
    });
}

} // namespace pos
