#pragma once
// The date-range dialog of the report front-end. It is made at its first
// use and afterwards only hidden, so every opening shows the dates it held
// when it was last closed (the first: the saved range, or today).
#include "reportingcommon.h"

#include <QDialog>
#include <optional>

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

    // The range of the last OK; nullopt after Cancel.
    const std::optional<DateSpan> &range() const { return range_; }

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
    std::optional<DateSpan> range_;
};

// Asks for a range (the caption, when not blank, is the dialog's title):
// the accepted range, saved for the next run; nullopt after Cancel.
std::optional<DateSpan> DateRange(const QString &caption, QWidget *parent = nullptr);

} // namespace pos
