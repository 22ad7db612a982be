/*
 * Builds the box from top to bottom: the texts, then a row with two buttons. OK closes the dialog,
 * while the other button runs StartSysInfo, which reads the system's facts anew at each press and
 * opens them in a second modal window over this one. Labels and buttons are children of the
 * dialog, so the public pointers hold only while it lives.
 */
#include "frmAbout.h"

#include "dialogs.h"
#include "frmSystemInfo.h"
#include "general.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmAbout");
    setWindowTitle("About " + Ui::kProgramTitle);
    FitTitle(this);

    auto *v = new QVBoxLayout(this);
    lblTitle = new QLabel(Ui::kProgramTitle, this);
    lblTitle->setObjectName("lblTitle");
    lblTitle->setStyleSheet("font-size: 18pt; font-weight: bold;");
    lblVersion = new QLabel("Version " + ProgramVersion(), this);
    lblVersion->setObjectName("lblVersion");
    lblDescription = new QLabel(
        "Warning: this computer program is protected by copyright law and international treaties. "
        "Unauthorized copying, distribution or use of this program, or of any part of it, may result in "
        "severe civil and criminal penalties, and will be prosecuted to the maximum extent possible under the law.",
        this);
    lblDescription->setObjectName("lblDescription");
    lblDescription->setWordWrap(true);
    lblDisclaimer = new QLabel("This program is provided as is, without warranty of any kind.", this);
    lblDisclaimer->setObjectName("lblDisclaimer");
    lblDisclaimer->setWordWrap(true);
    v->addWidget(lblTitle);
    v->addWidget(lblVersion);
    v->addSpacing(8);
    v->addWidget(lblDescription);
    v->addWidget(lblDisclaimer);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    chameleonButton1 = new QPushButton("OK", this);
    chameleonButton1->setObjectName("chameleonButton1");
    chameleonButton2 = new QPushButton("&System Info...", this);
    chameleonButton2->setObjectName("chameleonButton2");
    // Enter gives OK, except while the other button has the focus: push buttons in a dialog are
    // auto-default.
    chameleonButton1->setDefault(true);
    buttons->addWidget(chameleonButton1);
    buttons->addWidget(chameleonButton2);
    v->addLayout(buttons);
    // Wrapped labels can shrink to a narrow column; the minimum width keeps the legal text
    // readable.
    setMinimumWidth(420);

    // Escape closes the box as OK does (QDialog's own Escape).
    connect(chameleonButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(chameleonButton2, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
}

void frmAbout::StartSysInfo()
{
    const std::optional<SystemFacts> facts = SystemFacts::read();
    // No value and a value without lines are treated alike, so the second window never opens
    // empty.
    if (!facts || facts->lines.empty()) {
        Ui::msgBox("System Information Is Unavailable At This Time", Ui::Buttons::Ok, Ui::Icon::None, QString(),
                   this);
        return;
    }
    // facts outlives this window, since exec returns only once it is closed.
    frmSystemInfo info(*facts, this);
    info.exec();
}

} // namespace pos
