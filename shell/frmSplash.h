#pragma once
#include <QTimer>
#include <QWidget>

namespace pos {

// The picture screen shown while the station starts; it hands over to the
// login after 3.5 seconds or at once on Enter.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);
    QTimer *tmrSplash() { return &tmrSplash_; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void handOver();
    QTimer tmrSplash_;
    bool handedOver_ = false;
};

} // namespace pos
