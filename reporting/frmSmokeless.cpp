/*
 * Opens the export's connection once, when the window is built, and runs one export for each press
 * of the button. The outcome of the opening is kept, so a failure does not stop the window from
 * showing but is reported at every attempt. Each run replaces last_, which lastOutcome() hands
 * out, whether it succeeded or not.
 */
#include "frmSmokeless.h"

#include "dialogs.h"
#include "reportingcommon.h"

#include <QCalendarWidget>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace pos {

namespace {
const QString kTitle = QStringLiteral("Reports");
}

frmSmokeless::frmSmokeless(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmSmokeless");
    setWindowTitle(kTitle);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Starting", this), 0, 0);
    grid->addWidget(new QLabel("Ending", this), 0, 1);
    TxtStartDate = new QCalendarWidget(this);
    TxtStartDate->setObjectName("TxtStartDate");
    TxtEnddate = new QCalendarWidget(this);
    TxtEnddate->setObjectName("TxtEnddate");
    // The date the window was made with; it does not move to today.
    for (QCalendarWidget *c : {TxtStartDate, TxtEnddate})
        c->setSelectedDate(QDate(2006, 11, 8));
    grid->addWidget(TxtStartDate, 1, 0);
    grid->addWidget(TxtEnddate, 1, 1);
    OptSmokeless = new QRadioButton("Smokeless Report", this);
    OptSmokeless->setObjectName("OptSmokeless");
    OptSmokeless->setChecked(true);
    Option2 = new QRadioButton("Tobacco Report", this);
    Option2->setObjectName("Option2");
    grid->addWidget(OptSmokeless, 2, 0);
    grid->addWidget(Option2, 2, 1);
    cmdGenerate = new QPushButton("&Generate", this);
    cmdGenerate->setObjectName("cmdGenerate");
    grid->addWidget(cmdGenerate, 3, 0, 1, 2);
    connect(cmdGenerate, &QPushButton::clicked, this, &frmSmokeless::Generate);
    // The reason is stored in openFault_ because Generate() shows it later; here it is only
    // logged. The opening is not tried again while this window lives.
    if (!export_.open(&openFault_))
        qWarning().noquote() << "tobacco export:" << openFault_;
}

void frmSmokeless::Generate()
{
    if (!export_.isOpen()) {
        Ui::msgBox(openFault_, Ui::Buttons::Ok, Ui::Icon::Warning, kTitle, this);
        return;
    }
    // The two buttons share a parent, so Qt lets only one be checked, and testing the first is
    // enough: not smokeless means tobacco.
    const MsaKind kind = OptSmokeless->isChecked() ? MsaKind::Smokeless : MsaKind::Tobacco;
    last_ = export_.run(kind, TxtStartDate->selectedDate(), TxtEnddate->selectedDate());
    // A failed run ends here, so the offer to view the file is made only when the export reports
    // success.
    if (!last_.ok) {
        qWarning().noquote() << "tobacco export:" << last_.error;
        Ui::msgBox(last_.error, Ui::Buttons::Ok, Ui::Icon::Warning, kTitle, this);
        return;
    }
    if (Ui::msgBox(QStringLiteral("do you want to view the file"), Ui::Buttons::YesNo, Ui::Icon::Question, QString(),
                   this) == Ui::Answer::Yes)
        OpenInTextEditor(last_.path);
}

} // namespace pos
