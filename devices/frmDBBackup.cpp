/*
 * Copies the store database on demand and keeps the record of when a backup is due. The
 * constructor builds two groups with the same path rows, and each fresh show refills the lower one
 * through loadSchedule. The manual path runs from cmdOK_Click through havePaths to
 * Backup::backupDatabase and leaves the dialog open. The schedule path checks the boxes, packs
 * them into a Backup::Schedule and closes only once that is stored. At most one of the three kind
 * boxes stays ticked, and kindChecked keeps it so.
 */
#include "frmDBBackup.h"
#include "general.h"

#include "backup.h"
#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "formparts.h"
#include "settings.h"
#include "stationsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QtDebug>

namespace pos {

namespace {
const QString kFilter = QStringLiteral("Store database (*.db *.sqlite *.dump);;All files (*)");
using FormParts::named;
}

frmDBBackup::frmDBBackup(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmDBBackup");
    setWindowTitle("Database Backup");
    FitTitle(this);
    auto *top = new QVBoxLayout(this);

    // The "Source:" and "Destination:" rows with their "..." choosers.
    auto pathRows = [](QGridLayout *g, const QString &suffix, QLineEdit *&source, QLineEdit *&destination,
                       QPushButton *&chooseSrc, QPushButton *&chooseDst, int span) {
        // The pointers come in by reference, so these assignments set the dialog's own members.
        // With span 1 a path box fills column 1 and its chooser sits in column 2; with span 4 the
        // box covers columns 1 to 4 and the chooser moves to column 5.
        source = named(new QLineEdit, "txtSource" + suffix);
        destination = named(new QLineEdit, "txtDestination" + suffix);
        chooseSrc = FormParts::button("cmdSource" + suffix, "...");
        chooseDst = FormParts::button("cmdDestination" + suffix, "...");
        g->addWidget(new QLabel("Source:"), 0, 0);
        g->addWidget(source, 0, 1, 1, span);
        g->addWidget(chooseSrc, 0, 1 + span);
        g->addWidget(new QLabel("Destination:"), 1, 0);
        g->addWidget(destination, 1, 1, 1, span);
        g->addWidget(chooseDst, 1, 1 + span);
    };
    auto *manual = new QGroupBox("Manual Backup");
    auto *m = new QGridLayout(manual);
    pathRows(m, "", txtSource, txtDestination, cmdSource, cmdDestination, 1);
    cmdOK = FormParts::button("cmdOK", "&OK");
    m->addWidget(cmdOK, 2, 2);
    top->addWidget(manual);
    // The store's own database is what a backup copies, unless another is chosen.
    txtSource->setText(StationSettings::value(StationSettings::kDbPath));

    auto *sched = new QGroupBox("Shedule Backup");
    auto *s = new QGridLayout(sched);
    pathRows(s, "Two", txtSourceTwo, txtDestinationTwo, cmdSourceTwo, cmdDestinationTwo, 4);
    chkDaily = named(new QCheckBox("Daily"), "chkDaily");
    chkDate = named(new QCheckBox("Date:"), "chkDate");
    chkDateRange = named(new QCheckBox("Date Range:"), "chkDateRange");
    dtpDate = named(new QDateEdit(QDate::currentDate()), "dtpDate");
    dtpFrom = named(new QDateEdit(QDate::currentDate()), "dtpFrom");
    dtpTo = named(new QDateEdit(QDate::currentDate()), "dtpTo");
    for (QDateEdit *d : {dtpDate, dtpFrom, dtpTo}) {
        d->setCalendarPopup(true);
        // The dates stay disabled until kindChecked enables the ones that belong to the ticked
        // kind.
        d->setEnabled(false);
    }
    s->addWidget(chkDaily, 2, 0);
    s->addWidget(chkDate, 3, 0);
    s->addWidget(dtpDate, 3, 1);
    s->addWidget(chkDateRange, 4, 0);
    s->addWidget(new QLabel("From:"), 4, 1);
    s->addWidget(dtpFrom, 4, 2);
    s->addWidget(new QLabel("To:"), 4, 3);
    s->addWidget(dtpTo, 4, 4);
    s->addWidget(new QLabel("Schedule for: Time:"), 5, 0);
    txtHH = named(new QLineEdit("00"), "txtHH");
    txtMM = named(new QLineEdit("00"), "txtMM");
    txtSS = named(new QLineEdit("00"), "txtSS");
    cboAMPM = named(new QComboBox, "cboAMPM");
    cboAMPM->addItems({"AM", "PM"});
    // No entry is selected at first, so cmdScheduleOK_Click can tell that AM or PM was not chosen
    // yet.
    cboAMPM->setCurrentIndex(-1);
    auto *time = new QHBoxLayout;
    for (QLineEdit *t : {txtHH, txtMM, txtSS}) {
        t->setMaxLength(2);
        t->setMaximumWidth(48);
        t->setEnabled(false);
        time->addWidget(t);
    }
    cboAMPM->setEnabled(false);
    time->addWidget(cboAMPM);
    s->addLayout(time, 5, 1, 1, 4);
    cmdScheduleOK = FormParts::button("cmdScheduleOK", "O&K");
    cmdScheduleClose = FormParts::button("cmdScheduleClose", "Clo&se");
    s->addLayout(FormParts::buttonRow(cmdScheduleOK, cmdScheduleClose), 6, 0, 1, 6);
    top->addWidget(sched);

    connect(cmdSource, &QPushButton::clicked, this, [this] { chooseSource(txtSource); });
    connect(cmdDestination, &QPushButton::clicked, this, [this] { chooseDestination(txtDestination); });
    connect(cmdSourceTwo, &QPushButton::clicked, this, [this] { chooseSource(txtSourceTwo); });
    connect(cmdDestinationTwo, &QPushButton::clicked, this, [this] { chooseDestination(txtDestinationTwo); });
    connect(cmdOK, &QPushButton::clicked, this, &frmDBBackup::cmdOK_Click);
    connect(cmdScheduleOK, &QPushButton::clicked, this, &frmDBBackup::cmdScheduleOK_Click);
    connect(cmdScheduleClose, &QPushButton::clicked, this, &QDialog::reject);
    // clicked comes only from the person, not from setChecked, so the calls in kindChecked and
    // loadSchedule do not come back here. Unticking a box does nothing more: the time boxes stay
    // enabled.
    for (QCheckBox *c : {chkDaily, chkDate, chkDateRange})
        connect(c, &QCheckBox::clicked, this, [this, c](bool on) {
            if (on)
                kindChecked(c);
        });
}

void frmDBBackup::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored; reloading then would overwrite what has been typed.
    if (!e->spontaneous())
        loadSchedule();
}

void frmDBBackup::chooseSource(QLineEdit *box)
{
    const QString p = Ui::chooseFile("Source", kFilter, false, this, box->text());
    if (!p.isEmpty())
        box->setText(p);
}

void frmDBBackup::chooseDestination(QLineEdit *box)
{
    const QString p = Ui::chooseFile("Destination", kFilter, true, this, box->text());
    if (!p.isEmpty())
        box->setText(p);
}

// Checks the source first, then the destination. It returns false even if the chooser it opens has
// just filled the box, so the person presses OK again to go on.
bool frmDBBackup::havePaths(QLineEdit *source, QLineEdit *destination)
{
    if (source->text().trimmed().isEmpty()) {
        Ui::msgBox("Please select a Source.", Ui::Buttons::Ok, Ui::Icon::Information, "Source...", this);
        chooseSource(source);
        return false;
    }
    if (destination->text().trimmed().isEmpty()) {
        Ui::msgBox("Please select a Destination.", Ui::Buttons::Ok, Ui::Icon::Information, "Destination...", this);
        chooseDestination(destination);
        return false;
    }
    return true;
}

bool frmDBBackup::cmdOK_Click()
{
    if (!havePaths(txtSource, txtDestination))
        return false;
    QString why;
    const QString dest = txtDestination->text().trimmed();
    if (!Backup::backupDatabase(txtSource->text().trimmed(), dest, &why)) {
        Ui::msgBox("The backup was not made: " + why, Ui::Buttons::Ok, Ui::Icon::Critical, "Backup...", this);
        return false;
    }
    Ui::msgBox("Backup made succesfully in " + dest, Ui::Buttons::Ok, Ui::Icon::None, Ui::kProgramTitle, this);
    return true;
}

// Makes the given box the only ticked one, enables the time boxes and then only the dates of that
// kind: one date for chkDate, From and To for chkDateRange, none for chkDaily.
void frmDBBackup::kindChecked(QCheckBox *box)
{
    for (QCheckBox *c : {chkDaily, chkDate, chkDateRange})
        if (c != box)
            c->setChecked(false);
    for (QWidget *w : std::initializer_list<QWidget *>{txtHH, txtMM, txtSS, cboAMPM})
        w->setEnabled(true);
    dtpDate->setEnabled(box == chkDate);
    dtpFrom->setEnabled(box == chkDateRange);
    dtpTo->setEnabled(box == chkDateRange);
}

void frmDBBackup::loadSchedule()
{
    // Stays empty both when there is no schedule and when reading fails; either way the kind boxes
    // are cleared and the other boxes keep what they show.
    std::optional<Backup::Schedule> s;
    try {
        s = Backup::loadSchedule();
    } catch (const DbError &e) {
        ShowDbFailure("The backup schedule could not be read; please try again.", e, this, "Backup...");
    }
    for (QCheckBox *c : {chkDaily, chkDate, chkDateRange})
        c->setChecked(false);
    if (!s)
        return;
    // An unknown type gives no kind: the paths and the time are still shown, but nothing is ticked
    // and the time boxes are not enabled here.
    QCheckBox *kind = s->BackUpType == "Date" ? chkDate : s->BackUpType == "DateRange" ? chkDateRange
                    : s->BackUpType == "Daily"  ? chkDaily : nullptr;
    if (kind) {
        kind->setChecked(true);
        kindChecked(kind);
    }
    // An invalid stored date is passed over, so the date box keeps the value it has.
    if (kind == chkDate && s->DateEntered.isValid())
        dtpDate->setDate(s->DateEntered);
    // DateEntered serves two kinds: it is the single date for "Date" and the start of the range
    // for "DateRange".
    if (kind == chkDateRange) {
        if (s->DateEntered.isValid()) dtpFrom->setDate(s->DateEntered);
        if (s->DateTo.isValid()) dtpTo->setDate(s->DateTo);
    }
    txtSourceTwo->setText(s->Source);
    txtDestinationTwo->setText(s->Destination);
    const QString t = s->ScheduledTime;
    // The parts are cut by position: "02:30:00 PM" gives "02" at 0, "30" at 3, "00" at 6 and "PM"
    // from the right. An empty time empties the boxes, and findText returns -1, which selects
    // neither AM nor PM.
    txtHH->setText(t.mid(0, 2));
    txtMM->setText(t.mid(3, 2));
    txtSS->setText(t.mid(6, 2));
    cboAMPM->setCurrentIndex(cboAMPM->findText(t.right(2)));
}

bool frmDBBackup::cmdScheduleOK_Click()
{
    // With no kind ticked the checks are skipped and saveSchedule receives an empty optional
    // instead of a schedule.
    const bool any = chkDate->isChecked() || chkDateRange->isChecked() || chkDaily->isChecked();
    if (any) {
        // "00" is what the hour box starts with, so it counts as not entered. Minutes and seconds
        // may stay at "00".
        if (txtHH->text() == "00") {
            Ui::msgBox("Please enter a time for the backup.", Ui::Buttons::Ok, Ui::Icon::Information, "Time...", this);
            txtHH->setFocus();
            return false;
        }
        if (cboAMPM->currentText() != "AM" && cboAMPM->currentText() != "PM") {
            Ui::msgBox("Please select either AM or PM for the time of the backup.", Ui::Buttons::Ok,
                       Ui::Icon::Information, "AM/PM...", this);
            cboAMPM->setFocus();
            return false;
        }
        if (!havePaths(txtSourceTwo, txtDestinationTwo))
            return false;
    }
    std::optional<Backup::Schedule> s;
    if (any) {
        Backup::Schedule v;
        v.Source = txtSourceTwo->text();
        v.Destination = txtDestinationTwo->text();
        // Must keep the layout that loadSchedule cuts by position: "02", "30", "00" and "PM"
        // become "02:30:00 PM".
        v.ScheduledTime = txtHH->text() + ':' + txtMM->text() + ':' + txtSS->text() + ' ' + cboAMPM->currentText();
        if (chkDate->isChecked()) {
            v.BackUpType = "Date";
            v.DateEntered = dtpDate->date();
        } else if (chkDateRange->isChecked()) {
            v.BackUpType = "DateRange";
            v.DateEntered = dtpFrom->date();
            v.DateTo = dtpTo->date();
        } else {
            v.BackUpType = "Daily";
        }
        s = v;
    }
    // A failed save returns before accept(), so the dialog stays open with the entries still in
    // it.
    try {
        Backup::saveSchedule(s);
    } catch (const DbError &e) {
        ShowDbFailure("The backup schedule could not be saved.", e, this, "Backup...", Ui::Icon::Critical);
        return false;
    }
    accept();
    return true;
}

} // namespace pos
