#pragma once
// The speaking assistant: a small window with a picture of the character
// and a speech bubble. The tutorial shows it; the station setup's help
// tour drives it while it is shown. Speech itself is not spoken aloud:
// the bubble holds what the character says.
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

    void stop();                               // ends a gesture, clears the bubble
    void moveBy(int dx, int dy);               // moves the window on the screen
    void play(const QString &animation);       // "GestureLeft", "Explain", ...
    void speak(const QString &text);           // shows the text in the bubble
    QString bubbleText() const;
    QString animation() const { return animation_; }

private:
    QLabel *picture_;
    QLabel *bubble_;
    QString animation_;
};

} // namespace pos
