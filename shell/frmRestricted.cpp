#include "frmRestricted.h"

#include "dialogs.h"
#include "mdiPrincipal.h"
#include "security.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pos {

namespace {
// A counter that waited behind the refusal takes the cashier back.
void bringBackVisibleCounters()
{
    for (QWidget *w : CounterWindows()) {
        if (!w->isVisible())
            continue;
        w->setEnabled(true);
        w->raise();
        w->activateWindow();
        if (auto *plu = w->findChild<QWidget *>("txtPLU"))
            plu->setFocus();
    }
}
}

frmRestricted::frmRestricted(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmRestricted");
    setWindowTitle("Security Authorization Required");
    setModal(true);
    auto *grid = new QGridLayout(this);
    Label1 = new QLabel(kLabel1, this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setStyleSheet("font-weight: bold;");
    lblPassword = new QLabel("Password:", this);
    lblPassword->setObjectName("lblPassword");
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName("txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdOK = new QPushButton("&OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton("&Cancel", this);
    cmdCancel->setObjectName("cmdCancel");

    grid->addWidget(Label1, 0, 0, 1, 3);
    grid->addWidget(Label2, 1, 0, 1, 3);
    grid->addWidget(lblPassword, 2, 0);
    grid->addWidget(txtPassword, 2, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 3, 0, 1, 3);

    connect(cmdOK, &QPushButton::clicked, this, &frmRestricted::OK);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRestricted::Cancel);
    txtPassword->setFocus();
}

void frmRestricted::OK()
{
    AccessFlags &a = access();
    const QString id = CashierIdByPassword(txtPassword->text());
    if (!id.isEmpty() && LevelAllows(id, a.gRestrictedName)) {
        a.gAccessGranted = true;
        a.gAccessDenied = false;
        bringBackVisibleCounters();
        accept();
        return;
    }
    a.gAccessGranted = false;
    a.gAccessDenied = true;
    Ui::msgBox(kInvalid, Ui::Buttons::Ok, Ui::Icon::Critical, "Invalid...", this);
    txtPassword->setFocus();
    txtPassword->selectAll();
}

void frmRestricted::Cancel() { reject(); }

void installAccessOverride()
{
    setOverrideDialog([](const std::array<bool, 4> &allowed, QWidget *parent, std::function<void()> done) {
        auto *dlg = new frmRestricted(parent);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->Label2->setText(LevelListText(allowed));
        QObject::connect(dlg, &QDialog::finished, dlg, [done = std::move(done)] { done(); });
        dlg->show();
    });
}

} // namespace pos
