#pragma once
// The date-range dialog of the report front-end. It is made at its first
// use and afterwards only hidden, so every opening shows the dates it held
// when it was last closed (the first: the saved range, or today).
#include <QDialog>
#include <array>

class QDate;
class QDateEdit;
class QLabel;
class QPushButton;

namespace pos {

// What the dialog says of an end date before the start date (the same day
// is a range); the parameter form and the WIC export refuse such a range
// in the same words.
inline const QString kSecondDateLower = QStringLiteral("Second Date Can't be Lower than First Date.");

class frmDtRang : public QDialog {
    Q_OBJECT
public:
    static frmDtRang *instance(); // made on first use

    QDateEdit *msk1 = nullptr;
    QDateEdit *msk2 = nullptr;
    QLabel *lblMsg = nullptr;
    QPushButton *cmd[2] = {nullptr, nullptr};

    void Mess(const QString &text);
    bool IsValid();

    void accept() override; // OK
    void reject() override; // Cancel, Escape, the close box

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmDtRang();
};

// Asks for a range (the caption, when not blank, is the dialog's title);
// gFromDate and gToDate get it; after Cancel gPopupCancelled is true and
// both are the zero date (invalid).
std::array<QDate, 2> DateRange(const QString &caption, QWidget *parent = nullptr);

} // namespace pos
