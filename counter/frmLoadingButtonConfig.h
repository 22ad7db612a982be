#pragma once
// The notice shown while a touch station prepares its buttons after a
// sign-on: "Loading Button Configuration..." for 2.5 seconds, modal.
#include <QDialog>
#include <QTimer>

class QLabel;

namespace pos {

class frmLoadingButtonConfig : public QDialog {
    Q_OBJECT
public:
    static constexpr int kShownMs = 2500;
    explicit frmLoadingButtonConfig(QWidget *parent = nullptr);
    QLabel *lblLoading;
    QTimer tmrUnload;
};

// Provides "frmLoadingButtonConfig" (shown modally; returns when it closes).
void registerLoadingNotice();

} // namespace pos
