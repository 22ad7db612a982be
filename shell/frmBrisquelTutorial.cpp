/*
 * Plays scripts for the assistant character from a tutorial dialog. A script is a list of steps,
 * each an action and a wait; run() replaces the current script and nextStep() performs one step,
 * then arms a timer for the next. Showing the dialog starts the greeting, and Start hides the
 * dialog while its timers and the character carry on into the lesson. Close ends the script and
 * disposes of both dialog and character. The character is held by a guarded pointer, which is
 * tested before each step since it can disappear between two of them.
 */
#include "frmBrisquelTutorial.h"

#include "assistant.h"
#include "general.h"
#include "programstate.h"
#include "singlewindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

// Multiplies the waits when a timer is started: at 0.5 a wait of 1500 ms becomes 750 ms and the
// 500 ms before a lesson become 250 ms.
double frmBrisquelTutorial::pace = 1.0;

namespace {
SingleWindow<frmBrisquelTutorial> theTutorial("tutorial", OnReset::Delete);
const ResetStep kResetPace("tutorial's pace", [] { frmBrisquelTutorial::pace = 1.0; });

const char *const kGreeting[] = {
    "Welcome To Brisquel Point of Sale",
    "I am Zeb and I will be assisting you to make your experience more entertaining.",
    "I will give you a tutorial on how to use Brisquel POS, you can stop tutorial at any time by right clicking on "
    "me and then clicking the Hide command.",
    "Choose a lesson from the list on the left so that we can get started.",
};
} // namespace

frmBrisquelTutorial *frmBrisquelTutorial::instance() { return theTutorial.get(); }

void frmBrisquelTutorial::open(QWidget *caller)
{
    // A tutorial hidden by Start is still loaded, so a later call shows that same window again,
    // with the parent it was first given, and the greeting starts over.
    QPointer<frmBrisquelTutorial> t = theTutorial.load([caller] { return new frmBrisquelTutorial(caller); });
    t->exec();
}

frmBrisquelTutorial::frmBrisquelTutorial(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmBrisquelTutorial");
    setWindowTitle("Brisquel Pos Interactive Tutorial");
    FitTitle(this);

    auto *g = new QGridLayout(this);
    lblInteractiveTutorial = new QLabel("Interactive Tutorial:", this);
    lblInteractiveTutorial->setObjectName("lblInteractiveTutorial");
    lblInteractiveTutorial->setStyleSheet("font-size: 14pt; font-weight: bold;");
    lblOne = new QLabel("Let yourself teach by Brisquel Pos mascot Zeb. He will guide you through the process of how "
                        "to use Brisquel Pos.",
                        this);
    lblOne->setObjectName("lblOne");
    lblOne->setWordWrap(true);
    g->addWidget(lblInteractiveTutorial, 0, 0, 1, 2);
    g->addWidget(lblOne, 1, 0, 1, 2);

    lstTuts = new QListWidget(this);
    lstTuts->setObjectName("lstTuts");
    lstTuts->addItems({"Whole Lesson", kRegistersLesson, "Setup Tax", "Add Products!"});
    // Stays off until greet() has set the greeting going.
    lstTuts->setEnabled(false);
    lstTuts->setMaximumWidth(180);
    g->addWidget(lstTuts, 2, 0);

    auto *about = new QVBoxLayout;
    lblTitleLesson = new QLabel("About", this);
    lblTitleLesson->setObjectName("lblTitleLesson");
    lblTitleLesson->setStyleSheet("font-weight: bold;");
    lblLessonDescription = new QLabel(
        "Zeb guides you through each lesson: he asks you to click buttons and to look at parts of the screen. "
        "\"Whole Lesson\" takes you through the whole program; the other lessons take you through one feature "
        "each. While Zeb speaks, listen to him and do not click anything until he asks you to.",
        this);
    lblLessonDescription->setObjectName("lblLessonDescription");
    lblLessonDescription->setWordWrap(true);
    about->addWidget(lblTitleLesson);
    about->addWidget(lblLessonDescription);
    about->addStretch();
    g->addLayout(about, 2, 1);

    auto *moves = new QHBoxLayout;
    List2 = new QListWidget(this);
    List2->setObjectName("List2");
    List2->addItems(Assistant::animations());
    List2->setMaximumHeight(110);
    cmdActionar = new QPushButton("Actionar", this);
    cmdActionar->setObjectName("cmdActionar");
    moves->addWidget(List2);
    moves->addWidget(cmdActionar, 0, Qt::AlignTop);
    g->addLayout(moves, 3, 0, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdStart = new QPushButton("&Start", this);
    cmdStart->setObjectName("cmdStart");
    cmdClose = new QPushButton("&Close", this);
    cmdClose->setObjectName("cmdClose");
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdClose);
    g->addLayout(buttons, 4, 0, 1, 2);

    tmrTrue = new QTimer(this);
    tmrTrue->setObjectName("tmrTrue");
    tmrTrue->setSingleShot(true);
    tmrTrue->setInterval(500);
    // Waits differ from step to step, so nextStep() starts this timer anew each time instead of
    // letting it repeat.
    stepTimer_.setSingleShot(true);

    connect(cmdStart, &QPushButton::clicked, this, &frmBrisquelTutorial::Start);
    connect(cmdClose, &QPushButton::clicked, this, &frmBrisquelTutorial::Close);
    connect(cmdActionar, &QPushButton::clicked, this, &frmBrisquelTutorial::Actionar);
    connect(tmrTrue, &QTimer::timeout, this, &frmBrisquelTutorial::lesson);
    connect(&stepTimer_, &QTimer::timeout, this, &frmBrisquelTutorial::nextStep);
}

void frmBrisquelTutorial::showEvent(QShowEvent *e)
{
    // The base class goes first; greet() then reads the window's frame to place the character next
    // to it.
    QDialog::showEvent(e);
    greet();
}

void frmBrisquelTutorial::greet()
{
    agent_ = Assistant::instance();
    // A character already on the screen keeps its place. Otherwise it starts 10 pixels past the
    // frame's last column: a frame at x 100 and 600 wide has right() 699, so the character goes to
    // 709.
    if (!agent_->isVisible()) // it first stands beside the tutorial
        agent_->moveTo(frameGeometry().right() + 10, frameGeometry().top());
    std::vector<Step> steps;
    steps.push_back({[](Assistant &a) {
                         a.show();
                         a.raise();
                         a.play("Greet");
                     },
                     1500});
    // Each sentence is copied into its action, which runs from the timer long after this loop has
    // ended. The wait is the time needed to read it, so the next sentence does not cut it short.
    for (const char *sentence : kGreeting)
        steps.push_back({[s = QString::fromLatin1(sentence)](Assistant &a) { a.speak(s); },
                         Assistant::readingTimeMs(QString::fromLatin1(sentence))});
    // The wait of a last step is never used: nextStep() ends the script right after its action.
    steps.push_back({[](Assistant &a) {
                         a.play("GestureRight");
                         a.moveTo(350, 460);
                     },
                     0});
    // The first step runs inside this call, so the character has been told to show itself before
    // the list is enabled.
    run(std::move(steps));
    // The lessons may be chosen while Zeb is still speaking.
    lstTuts->setEnabled(true);
}

void frmBrisquelTutorial::Start()
{
    // Worked out again here because pace may have changed since the constructor set the interval.
    tmrTrue->setInterval(int(500 * pace));
    tmrTrue->start();
    accept(); // hidden, still loaded: the lesson and the character go on
}

void frmBrisquelTutorial::lesson()
{
    tmrTrue->stop();
    // The choice is read when the timer fires, from the hidden but still loaded list. With nothing
    // or another lesson selected the method returns before run(), so a greeting still under way
    // continues.
    const QList<QListWidgetItem *> chosen = lstTuts->selectedItems();
    if (chosen.isEmpty() || chosen.first()->text() != kRegistersLesson)
        return; // the other lessons have no steps yet
    const QString first = "The first thing you have to do to use the system is to assign the register number to "
                          "your Pos Station.";
    // Replaces what is left of the greeting. At pace 1 the steps begin about 0, 1.5, 3 and 5
    // seconds in, and the last one follows when the reading time of the long sentence is over.
    run({
        {[](Assistant &a) { a.stop(); }, 1500},
        {[](Assistant &a) { a.moveTo(700, 550); }, 1500},
        {[](Assistant &a) { a.speak("This is the POS Manager window."); }, 2000},
        {[first](Assistant &a) { a.speak(first); }, Assistant::readingTimeMs(first)},
        // The lesson goes on in the station setup, which the user opens now.
        {[](Assistant &a) {
             a.moveTo(700, 550);
             a.speak("To do this, just clic the button Registers in POS Manager ");
             a.play("GestureRight");
         },
         0},
    });
}

void frmBrisquelTutorial::Actionar()
{
    const QList<QListWidgetItem *> chosen = List2->selectedItems();
    if (chosen.isEmpty() || !agent_)
        return;
    // The rest of the greeting or lesson is dropped for good; a step still waiting on the timer
    // would otherwise break into the chosen animation.
    stopScript();
    agent_->stop();
    agent_->play(chosen.first()->text());
}

void frmBrisquelTutorial::Close()
{
    // Both timers are stopped first so that no step or lesson starts while the character and the
    // window wait to be deleted.
    stopScript();
    tmrTrue->stop();
    if (agent_) {
        agent_->hide();
        agent_->deleteLater();
    }
    // Forgotten before the deferred deletion, so that an open() in the meantime makes a new
    // tutorial and does not pick up this one.
    theTutorial.forget(this);
    // The base class has to be named: the override of reject() calls Close(), and a plain call
    // would recurse without end. Deletion is deferred because Close() may be running from one of
    // this window's own signals or events.
    QDialog::reject();
    deleteLater();
}

void frmBrisquelTutorial::reject() { Close(); }

// Performs the first step before returning; the later ones come from the timer.
void frmBrisquelTutorial::run(std::vector<Step> steps)
{
    stopScript();
    steps_ = std::move(steps);
    step_ = 0;
    nextStep();
}

// Leaves an empty list with step_ at 0, the state in which scriptRunning() is false.
void frmBrisquelTutorial::stopScript()
{
    stepTimer_.stop();
    steps_.clear();
    step_ = 0;
}

void frmBrisquelTutorial::nextStep()
{
    // Past this test a step exists. The first one is exempt from the visibility test that follows,
    // because the greeting's first step is what shows the character.
    if (step_ >= steps_.size())
        return;
    // The character is gone (hidden with its "Hide"): so is the lesson.
    if (!agent_ || (step_ > 0 && !agent_->isVisible())) {
        stopScript();
        return;
    }
    const std::function<void(Assistant &)> act = steps_[step_].act;
    const int wait = steps_[step_].waitMs;
    // The action and wait are copied and the count moved on before the call, so an action that
    // leads back into run() or stopScript() does not pull the running function from under itself.
    ++step_;
    act(*agent_);
    // The action itself may have hidden the character. After the last step the script counts as
    // ended at once, even if the character is still speaking.
    if (!agent_ || !agent_->isVisible() || step_ >= steps_.size()) {
        stopScript();
        return;
    }
    // The wait counts from the end of the action, not from its beginning.
    stepTimer_.start(int(wait * pace));
}

} // namespace pos
