#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pos {

// Where the station finds the store's database: a file path, or the address
// of the store's database server. Opened at start-up when the station has
// no usable database, and from the main window's File menu.
class frmDBLocation : public QDialog {
    Q_OBJECT
public:
    static inline const QString kNotFound = QStringLiteral("Database not found on path...");
    static inline const QString kDesignInfo = QStringLiteral("Changing database path will logoff the system...");

    explicit frmDBLocation(QWidget *parent = nullptr);

    QLineEdit *txtPath;
    QLabel *lblInfo;
    QLabel *lblFromMenu;
    QPushButton *cmdOK, *cmdCancel, *cmdBrowse;

    // True when OK saved a new path (the program is restarting).
    bool restarted() const { return restarted_; }

    void Browse();
    void OK();
    void Cancel();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool fromMenu() const;
    bool notFoundMode() const;
    QString shownPath_;
    bool restarted_ = false;
};

} // namespace pos
