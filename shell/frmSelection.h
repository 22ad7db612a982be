#pragma once
// The main menu: the buttons, keys and list entries from which a signed-on
// cashier opens the counter and the back-office screens, each after its
// access check.
#include "screencontracts.h"

#include <QString>
#include <QWidget>
#include <any>
#include <map>

class QListWidget;
class QPushButton;

namespace pos {

class frmSelection : public QWidget {
    Q_OBJECT
public:
    explicit frmSelection(QWidget *parent = nullptr);

    QListWidget *lstSelections;
    // The buttons by their names ("Command6", "cmdEmployeeMgmnt" ...).
    std::map<QString, QPushButton *> buttons;

    // "Register F5": the pole display greeting, then the keyboard or the
    // touch counter after its access check.
    void RegisterF5();
    // The selected list entry (double-click or F2).
    void OpenSelectedEntry();
    // The main menu's Exit: the main window's unload ends the program.
    void Exit();

    // One opener: the access check for the form name, then the screen by
    // name when granted. True when granted.
    bool Opener(const QString &formName, const QString &screen, const std::any &argument = {});

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool handleKey(QKeyEvent *e);
    void fillList();
};

// Opens the keyboard ("frmInvoiceEntry", form name "Invoice Entry") or the
// touch counter ("frmTouchInvoiceEntry", "Touch Invoice Entry") after its
// access check; true when a counter was shown.
bool OpenCounter(bool touch, QWidget *caller = nullptr);

} // namespace pos
