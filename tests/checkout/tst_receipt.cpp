// placeholder
#include <QtTest>
class TestReceipt : public QObject { Q_OBJECT };
QTEST_MAIN(TestReceipt)
#include "tst_receipt.moc"
