#pragma once
// The interactive tutorial of the Help menu: the assistant character Zeb
// greets the user and walks through a lesson; the "Registers" lesson goes
// on in the station setup screen, whose help tour drives the same
// character (frmRegisters, devices/).
//
// Everything the character does runs from timers, one step after the
// other: the station keeps working meanwhile, and a step finds the
// character gone (hidden with its "Hide") and ends the lesson.
#include "assistant.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace pos {

class frmBrisquelTutorial : public QDialog {
    Q_OBJECT
public:
    static inline const QString kRegistersLesson = QStringLiteral("Registers");

    // The loaded tutorial, or nullptr.
    static frmBrisquelTutorial *instance();
    // Help > Tutorial: loads the tutorial when it is not loaded and shows it
    // modally; returns when it is hidden ("&Start") or closed.
    static void open(QWidget *caller);
    // open() makes the one the Help menu uses.
    explicit frmBrisquelTutorial(QWidget *parent = nullptr);

    QListWidget *lstTuts; // the lessons
    QListWidget *List2;   // the character's animations
    QPushButton *cmdStart, *cmdClose, *cmdActionar;
    QTimer *tmrTrue;      // one-shot: the lesson, 500 ms after "&Start"
    QLabel *lblInteractiveTutorial, *lblOne, *lblTitleLesson, *lblLessonDescription;

    // The character, while the tutorial is loaded.
    Assistant *Agent1() const { return agent_.data(); }

    void Start();    // hides the tutorial; the selected lesson starts 500 ms later
    void Close();    // unloads the tutorial and the character with it
    void Actionar(); // the animation selected in List2, now
    // The character is busy with the greeting or a lesson.
    bool scriptRunning() const { return step_ < steps_.size(); }

    // The pace of the character's steps (1 = as written; tests make it quicker).
    static double pace;

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override; // Escape and the close box: Close

private:
    struct Step {
        std::function<void(Assistant &)> act;
        int waitMs; // before the next step
    };
    void greet();
    void lesson();
    void run(std::vector<Step> steps);
    void stopScript();
    void nextStep();

    QPointer<Assistant> agent_;
    std::vector<Step> steps_;
    size_t step_ = 0;
    QTimer stepTimer_;
};

} // namespace pos
