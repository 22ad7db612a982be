/*
 * Runs the password prompt that answers a refused access check or a counter action needing a
 * supervisor. OK looks up the cashier by the typed password and records the verdict in the shared
 * access flags, which also hold the name of the refused form. ApproveBySupervisor reuses the same
 * dialog with its own OK handler, so there the verdict comes from the caller's callback and the
 * handler does not write the flags. installAccessOverride hooks in both uses and has to run before
 * either can be reached through those hooks.
 */
#include "frmRestricted.h"

#include "counterwindows.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "general.h"
#include "screens.h"
#include "security.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace pos {

namespace {
// A counter that waited behind the refusal takes the cashier back.
void bringBackVisibleCounters()
{
    // A hidden counter stays as it is: a grant must not bring up a window that was not showing.
    for (QWidget *w : CounterWindows()) {
        if (!w->isVisible())
            continue;
        w->setEnabled(true);
        ReturnToCounter(w);
    }
}
}

frmRestricted::frmRestricted(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmRestricted");
    setWindowTitle("Security Authorization Required");
    setModal(true);
    auto *grid = new QGridLayout(this);
    Label1 = new QLabel(requiredText(QString()), this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->hide(); // Label1's sentence shows its text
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
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(txtPassword, 1, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 2, 0, 1, 3);

    connect(cmdOK, &QPushButton::clicked, this, &frmRestricted::OK);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRestricted::Cancel);
    txtPassword->setFocus();
    FitTitle(this);
}

QString frmRestricted::requiredText(const QString &required)
{
    // An empty text matches too, because the group may repeat zero times. For "1- 3- " the
    // sentence ends in "Level 1- 3- required", simplified() folding the doubled space that the
    // list's trailing one leaves. "Supervisor" does not match and goes in without "Level".
    static const QRegularExpression levelList(QStringLiteral(R"(^\s*([1-4]-\s*)*$)"));
    const QString who = levelList.match(required).hasMatch() ? "Level " + required : required;
    return QStringLiteral("Security Authorization is required, %1 required").arg(who).simplified();
}

void frmRestricted::setRequired(const QString &required)
{
    Label2->setText(required);
    Label1->setText(requiredText(required));
}

void frmRestricted::showEvent(QShowEvent *e)
{
    Label1->setText(requiredText(Label2->text()));
    QDialog::showEvent(e);
}

void frmRestricted::OK()
{
    AccessFlags &a = access();
    QString id;
    try {
        id = CashierIdByPassword(txtPassword->text());
    } catch (const DbError &e) {
        // Not a wrong password: the dialog stays up for another try.
        ShowDbFailure(kCashiersUnread, e, this, "Failed...", Ui::Icon::Critical);
        txtPassword->setFocus();
        txtPassword->selectAll();
        return;
    }
    // An empty id never reaches LevelAllows; it takes the same refusal path as a cashier whose
    // level is not allowed.
    if (!id.isEmpty() && LevelAllows(id, a.gRestrictedName)) {
        // The flags are written before accept(), because accept() emits finished and the
        // override's done callback runs from there; it would otherwise see the earlier verdict.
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

// Cancel leaves the access flags as they were; in this dialog only a tried password changes them.
void frmRestricted::Cancel() { reject(); }

void ApproveBySupervisor(QWidget *parent, const SupervisorApproval &approval)
{
    frmRestricted dlg(parent);
    dlg.setRequired(QStringLiteral("Supervisor"));
    bool approved = false;
    // Takes off the constructor's link to OK(). With both connected, one click would also judge
    // the password by level and write the access flags.
    QObject::disconnect(dlg.cmdOK, nullptr, &dlg, nullptr);
    QObject::connect(dlg.cmdOK, &QPushButton::clicked, &dlg, [&] {
        bool grants = false;
        try {
            grants = approval.grants && approval.grants(dlg.txtPassword->text());
        } catch (const DbError &e) {
            ShowDbFailure(kCashiersUnread, e, &dlg, "Failed...", Ui::Icon::Critical);
            dlg.txtPassword->setFocus();
            return;
        }
        if (grants) {
            approved = true;
            dlg.accept();
            return;
        }
        Ui::msgBox(frmRestricted::kInvalid, Ui::Buttons::Ok, Ui::Icon::Critical, "Invalid...", &dlg);
        dlg.txtPassword->clear();
        dlg.txtPassword->setFocus();
    });
    // exec() blocks until the dialog ends, so the locals that the lambda holds by reference
    // outlive its clicks.
    dlg.exec();
    // Written after a cancel too, as false; a caller that passes no pointer gets no answer.
    if (approval.approved)
        *approval.approved = approved;
}

void installAccessOverride()
{
    setOverrideDialog([](const std::array<bool, 4> &allowed, QWidget *parent, std::function<void()> done) {
        auto *dlg = new frmRestricted(parent);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->setRequired(LevelListText(allowed));
        // show() returns at once, so the end is reported through finished, which fires for OK and
        // Cancel alike; done gets no argument telling which it was.
        QObject::connect(dlg, &QDialog::finished, dlg, [done = std::move(done)] { done(); });
        dlg->show();
    });
    Screens::provideWith(Screens::kRestricted, [](QWidget *caller, const std::any &argument) {
        // The pointer form of any_cast gives null for another type, so an argument that is not a
        // SupervisorApproval opens nothing.
        if (const auto *approval = std::any_cast<SupervisorApproval>(&argument))
            ApproveBySupervisor(caller, *approval);
    });
}

} // namespace pos
