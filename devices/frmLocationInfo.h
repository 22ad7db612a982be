#pragma once
// The store's location record (the first LocationInfo row).
#include <QDialog>
#include <QMap>

class QLineEdit;
class QPushButton;

namespace pos {

class frmLocationInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmLocationInfo(QWidget *parent = nullptr);
    // Saves and closes; false (with the message) when the number is empty.
    bool save(bool fromKey = false);
    // The box of a column ("Number" -> txtNumber).
    QLineEdit *box(const QString &column) const { return boxes_.value(column); }

    QPushButton *cmdOK, *cmdClose;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void done(int r) override;

private:
    QMap<QString, QLineEdit *> boxes_;
    QStringList columns_;
};

} // namespace pos
