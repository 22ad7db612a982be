#pragma once
// The small dialogs of the counters: age verification, the item message,
// item not found, the price check, the pause screen and the WIC check dates.
#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pos {

// "Age Verify for Dept.: ..." (modal to its counter): the customer's date
// of birth against the department's age. Override rings the item without a
// date of birth, and only with a supervisor's approval.
class frmAgeVerify : public QDialog {
    Q_OBJECT
public:
    explicit frmAgeVerify(QWidget *parent = nullptr);
    QLineEdit *txtDOB;
    QLabel *lblAgeAllowed;
    QPushButton *cmdOK, *cmdOverride;
    // Shows the dialog for the age and returns at once; done(allowed) runs
    // when it closes (gAgeAllowed: the customer may buy).
    static void ask(QWidget *parent, int age, const QString &title, std::function<void(bool allowed)> done);
    bool allowed() const { return allowed_; }
    void OK();
    void Override();
    // Today as the dialog sees it (tests set another day).
    static std::function<QDate()> today;

private:
    bool allowed_ = false;
};

// "Item # Message" (modal to its counter): the message attached to a product.
class frmItemMessageShow : public QDialog {
    Q_OBJECT
public:
    explicit frmItemMessageShow(QWidget *parent = nullptr);
    QLabel *Label1, *lblLabelMessage;
    QPushButton *cmdOK;
    // Shows the product's message and returns at once; done runs when it closes.
    static void showFor(QWidget *parent, const QString &code, const QString &message, std::function<void()> done);
};

// "Item Not Found..." (modal), with the way to the new-product entry.
class frmNotFound : public QDialog {
    Q_OBJECT
public:
    explicit frmNotFound(QWidget *parent = nullptr);
    QLabel *lblChange;
    QPushButton *cmdOK, *cmdAddItem;
    void AddItem();
};

// "Check Prices" (modeless): a product's code, description and first price,
// without ringing it.
class frmCheckPrices : public QWidget {
    Q_OBJECT
public:
    explicit frmCheckPrices(QWidget *parent = nullptr);
    QLineEdit *txtPriceCheck, *txtPlu, *txtDescription, *txtPrice;
    QPushButton *cmdClear, *cmdClose;
    void LookUp();
    void Clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

// The pause screen: covers the station until the signed-on cashier types
// the password again (or a supervisor, when the cashier's row is gone).
class frmPaused : public QWidget {
    Q_OBJECT
public:
    explicit frmPaused(QWidget *parent = nullptr);
    QLabel *lblString, *Label1;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QTimer tmrHide;
    static inline const int kInvalidShownMs = 1500;
    void OK();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool unlocked_ = false;
};

// "Check Dates" (modal): the first and last day of use of a WIC check.
class frmCheckDates : public QDialog {
    Q_OBJECT
public:
    explicit frmCheckDates(QWidget *parent = nullptr);
    QLineEdit *txtFrom, *txtTo;
    QPushButton *cmdOK, *cmdCancel;
    void OK();
    static std::function<QDate()> today;
};

// The screens above that others open by name (frmCheckPrices, frmPaused,
// frmNotFound, frmItemPrice, frmQty).
void registerCounterDialogs();

} // namespace pos
