// The sound player against ALSA's file plugin: the samples of the wave
// file must reach the device, whole, from wherever the program runs.
#include "paths.h"
#include "programstate.h"
#include "sound.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace pos;

class TestSound : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgramState(); }
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // ALSA reads ~/.asoundrc on first use: the default device writes
        // what it plays into a file.
        QFile rc(home.filePath(".asoundrc"));
        QVERIFY(rc.open(QIODevice::WriteOnly));
        rc.write(QStringLiteral("pcm.!default { type file slave.pcm \"null\" file \"%1\" format \"raw\" }\n")
                     .arg(out()).toUtf8());
        rc.close();
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("BRISQUELPOS_NO_SOUND");
    }

    void programSoundsPlayWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("failed scan") << "badscan.wav" << false;
        QTest::newRow("item message") << "ItemMessage.wav" << false;
        // Run from another folder, with an empty data folder: the sounds are
        // compiled into the program, no file of the source tree is read.
        QTest::newRow("item message, elsewhere") << "ItemMessage.wav" << true;
    }
    void programSoundsPlayWhole()
    {
        QFETCH(QString, name);
        QFETCH(bool, elsewhere);
        QFile::remove(out());
        // The tree's file is what must be heard.
        QFile wav(QStringLiteral(BRISQUELPOS_SOURCE_DIR "/resources/sounds/") + name);
        QVERIFY(wav.open(QIODevice::ReadOnly));
        const QByteArray all = wav.readAll();
        const qsizetype data = all.indexOf("data");
        QVERIFY(all.startsWith("RIFF") && data > 0);
        const QByteArray samples = all.mid(data + 8);

        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        const QString folder = QDir::currentPath();
        const QByteArray dataDir = qgetenv("BRISQUELPOS_DATA_DIR");
        const bool hadDataDir = qEnvironmentVariableIsSet("BRISQUELPOS_DATA_DIR");
        auto back = qScopeGuard([&] {
            QDir::setCurrent(folder);
            if (hadDataDir)
                qputenv("BRISQUELPOS_DATA_DIR", dataDir);
            else
                qunsetenv("BRISQUELPOS_DATA_DIR");
        });
        if (elsewhere) {
            QVERIFY(QDir::setCurrent(empty.path()));
            qputenv("BRISQUELPOS_DATA_DIR", empty.path().toUtf8());
        }
        QCOMPARE(Paths::resource("sounds/" + name), ":/sounds/" + name);
        QVERIFY(QFileInfo::exists(Paths::resource("sounds/" + name)));

        Sound::play(name);
        QCOMPARE(Sound::takePlayed(), QStringList{name});
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(out()).size(), qint64(samples.size()), 5000);
        QTest::qWait(100);
        QFile got(out());
        QVERIFY(got.open(QIODevice::ReadOnly));
        QCOMPARE(got.readAll(), samples);
    }

    void missingSoundIsQuiet()
    {
        QFile::remove(out());
        Sound::play("nothing-here.wav");
        QCOMPARE(Sound::takePlayed(), QStringList{"nothing-here.wav"});
        QTest::qWait(200);
        QVERIFY(!QFile::exists(out()));
    }

private:
    QString out() const { return home.filePath("played.raw"); }
    QTemporaryDir home;
};

QTEST_MAIN(TestSound)
#include "tst_sound.moc"
