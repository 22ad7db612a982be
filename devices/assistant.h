#pragma once
// The speaking assistant: a small window with a picture of the character
// and a speech bubble. The tutorial shows it; the station setup's help
// tour drives it while it is shown. Speech itself is not spoken aloud:
// the bubble holds what the character says.
//
// The character's animations are named states ("Greet", "GestureLeft",
// "Explain" ... the 76 of animations()): playing one shows its pose and
// keeps its name until the next one or stop(); a name that is not one of
// them changes nothing. Each call acts at once; who drives the character
// paces it (readingTimeMs gives a sentence the time to be read).
//
// A right click on the character offers "Hide", the way out of a lesson
// at any time.
#include <QStringList>
#include <QWidget>

class QLabel;

namespace pos {

class Assistant : public QWidget {
    Q_OBJECT
public:
    explicit Assistant(QWidget *parent = nullptr);
    ~Assistant() override;

    // The assistant that is up now (shown), or nullptr.
    static Assistant *shown();
    // The program's one assistant, made on first use (hidden).
    static Assistant *instance();
    // The character's name, as the lessons call it.
    static inline const QString kCharacter = QStringLiteral("Zeb");

    // Every animation the character has, from "Acknowledge" to "Writing".
    static const QStringList &animations();

    void stop();                               // ends a gesture, clears the bubble
    void moveBy(int dx, int dy);               // moves the window on the screen
    void moveTo(int x, int y);                 // puts the window at that place of the screen
    bool play(const QString &animation);       // false, and nothing changes, for an unknown name
    void speak(const QString &text);           // shows the text in the bubble
    QString bubbleText() const;
    QString animation() const { return animation_; }

    // How long a sentence stays up before the next one (milliseconds).
    static int readingTimeMs(const QString &text);

protected:
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    QLabel *picture_;
    QLabel *bubble_;
    QString animation_;
};

} // namespace pos
