// The serial layer, the scanner poll, the scale, the drawers and the pole
// display, each against a real pseudo-terminal pair as the device.
#include "cashdrawer.h"
#include "programstate.h"
#include "devicehost.h"
#include "deviceformats.h"
#include "fixture.h"
#include "poledisplay.h"
#include "pty.h"
#include "serialport.h"
#include "settings.h"
#include "sound.h"
#include "stationsettings.h"

#include <QtTest>

using namespace pos;
using pos::test::Fixture;
using pos::test::Pty;

namespace {
// Waits until the failed-scan sound has played (once more than before).
bool heardBadScan(int timeoutMs = 2000)
{
    // The sounds are gathered over the whole wait and compared with a list of exactly one entry. A
    // different sound, or the failed-scan sound twice within one pass, makes the list unequal for
    // good, and the function returns false at the timeout.
    QStringList played;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        played += Sound::takePlayed();
        if (played == QStringList{"badscan.wav"})
            return true;
        // qWait runs the event loop while it waits, so timers and port events can go on. A plain
        // sleep would hold up the very work this function waits for.
        QTest::qWait(20);
    }
    return false;
}

using CodeBox = pos::test::CodeBoxStub;
using pos::test::PortsClosedFirst;
}

// Qt Test runs each private slot as a test, except cleanup() and the _data() slots. A _data() slot
// fills the table for the test of the same name, which then runs once per row.
class TestSerial : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and every data row, also after a failed one.
    // Devices, notice callback, sound list and program state are shared by the whole process, so
    // whatever a test leaves in them would show up in the next.
    void cleanup()
    {
        DeviceHost::stopDevices();
        // Tests install callbacks that capture their local lists by reference. The callback has to
        // go before a later test can trigger a notice.
        DeviceHost::setStatusNotice({});
        Sound::takePlayed();
        resetProgramState();
    }

    void devicePaths_data();
    void devicePaths();
    void lineSettings_data();
    void lineSettings();
    void openFailuresAreReported();
    void openingClosesThePreviousPort();
    void writeAndReadThroughThePort();

    void handWrittenSettingsReadAsTheyStand();

    void scannerCodesReachTheCodeBoxInOrder();
    void scannerClosingBytes_data();
    void scannerClosingBytes();
    void shortAndBrokenReadings();
    void untakenCodeIsNotDroppedSilently();

    void scaleReplies_data();
    void scaleReplies();
    void scaleTestShowsWeightAndResumesScanner();
    void scaleTestSilenceAndGarbage();

    void drawerCommands_data();
    void drawerCommands();
    void drawersSendTheirBytes();

    void displayCodes_data();
    void displayCodes();
    void splitLines();
    void poleDisplayReceivesEachLineOnItsOwn();
    void composedPoleTexts_data();
    void composedPoleTexts();
};

// COM ports count from 1 and the ttyS devices from 0, so com4 becomes /dev/ttyS3. Case and a
// closing colon make no difference, a full path stays as it is, and a bare device name gets /dev/
// in front. COM0 would need device number -1, so it gives an empty path, as a blank name does.
void TestSerial::devicePaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("COM1:") << "COM1:" << "/dev/ttyS0";
    QTest::newRow("com4") << "com4" << "/dev/ttyS3";
    QTest::newRow("LPT1") << "LPT1" << "/dev/lp0";
    QTest::newRow("path") << "/dev/ttyUSB0" << "/dev/ttyUSB0";
    QTest::newRow("bare") << "ttyACM1" << "/dev/ttyACM1";
    QTest::newRow("empty") << " " << "";
    QTest::newRow("COM0") << "COM0" << "";
}
void TestSerial::devicePaths()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(DevicePathForPort(name), path);
}

// The text has exactly four parts: speed, parity, data bits and stop bits. Blanks around a part
// and the case of the parity letter do not matter. One bad part rejects the whole text. The 0 in
// the rejected rows is a filler that is not compared.
void TestSerial::lineSettings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("baud");
    QTest::newRow("scanner") << "9600,n,8,1" << true << 9600;
    QTest::newRow("drawer") << "300,N,8,1" << true << 300;
    QTest::newRow("even 7 2") << " 4800 , E , 7 , 2 " << true << 4800;
    QTest::newRow("one and half") << "1200,o,5,1.5" << true << 1200;
    QTest::newRow("three parts") << "9600,n,8" << false << 0;
    QTest::newRow("bad parity") << "9600,x,8,1" << false << 0;
    QTest::newRow("bad bits") << "9600,n,9,1" << false << 0;
    QTest::newRow("bad stop") << "9600,n,8,3" << false << 0;
    QTest::newRow("bad speed") << "fast,n,8,1" << false << 0;
}
void TestSerial::lineSettings()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, baud);
    auto s = LineSettings::parse(text);
    QCOMPARE(s.has_value(), ok);
    // A rejected text leaves the optional empty, so the speed may be read only in the rows that
    // parse.
    if (ok)
        QCOMPARE(s->baud, baud);
    // The row with the leading blank is the one that also checks parity, data bits and stop bits.
    // Reading s is in order here because that row expects a value, and a failed comparison above
    // would already have left the function.
    if (text.startsWith(" 4800")) {
        QCOMPARE(s->parity, QSerialPort::EvenParity);
        QCOMPARE(s->dataBits, QSerialPort::Data7);
        QCOMPARE(s->stopBits, QSerialPort::TwoStop);
    }
}

void TestSerial::openFailuresAreReported()
{
    Fixture f(Fixture::Engine::SQLite, false, true);
    QVERIFY(!OpenCommPort("/dev/pos-no-such-port", "9600,n,8,1"));
    QCOMPARE(f.lastText(), "Com Port /dev/pos-no-such-port not available. Use Serial settings (on the main menu) to setup your ports.");
    QCOMPARE(f.shown.back().icon, Ui::Icon::Warning);

    Pty dev;
    // Locals are destroyed in reverse order, so this object goes before the pseudo-terminal does.
    // Keep it declared after every Pty in a test.
    PortsClosedFirst closeFirst;
    // The device exists this time, so the failure comes from the settings text: with dashes in
    // place of commas it does not have four parts.
    QVERIFY(!OpenCommPort(dev.path(), "9600-n-8-1"));
    QVERIFY(f.lastText().startsWith("Unable to build Comm DCB 9600-n-8-1 Error: "));
    QVERIFY(!CommPortIsOpen()); // nothing left open after the failure

    // The messages of the two failures above are cleared so that the check below sees just the
    // next call, where the fourth argument keeps the same failure from showing a message.
    f.shown.clear();
    QVERIFY(!OpenCommPort("/dev/pos-no-such-port", "9600,n,8,1", true));
    QVERIFY(f.shown.empty());
}

void TestSerial::openingClosesThePreviousPort()
{
    Fixture f(Fixture::Engine::SQLite, false, true);
    Pty a, b;
    PortsClosedFirst closeFirst;
    QVERIFY(OpenCommPort(a.path(), "9600,n,8,1"));
    QVERIFY(OpenCommPort(b.path(), "9600,n,8,1"));
    // The first port is free again: another program (here a second open
    // outside the layer) can take it exclusively.
    QSerialPort other;
    // If the second OpenCommPort() had left the first port open, this exclusive open would fail.
    QVERIFY(openPortWith(other, a.path(), "9600,n,8,1"));
    other.close();
    // A short text returns the number of characters written, here the letter and the carriage
    // return. The bytes must come out at b, and the check on a shows that nothing still goes to
    // the earlier port.
    QCOMPARE(WritePortString("Z\r"), 2);
    QCOMPARE(b.received(), QByteArray("Z\r"));
    QCOMPARE(a.received(50), QByteArray());
    QVERIFY(ClosePort());
    QVERIFY(ClosePort()); // closing twice is harmless
    // Writing without an open port returns 0 and does not fail in any other way.
    QCOMPARE(WritePortString("Z\r"), 0);
}

void TestSerial::writeAndReadThroughThePort()
{
    Fixture f(Fixture::Engine::SQLite, false, true);
    Pty dev;
    PortsClosedFirst closeFirst;
    QVERIFY(OpenCommPort(dev.path(), "9600,n,8,1"));
    // The 600 characters become a repeating alphabet, so character 26 is an "a" again. With 600
    // equal letters, pieces sent in the wrong order would go unnoticed.
    QString text(600, 'x');
    for (int i = 0; i < text.size(); ++i)
        text[i] = QChar('a' + i % 26);
    QCOMPARE(WritePortString(text), 0); // long texts go out in pieces and give 0
    QByteArray got;
    // One call to received() may return just part of the text, so the pieces are joined until 600
    // bytes are there. The limit of ten rounds ends the loop if bytes are lost.
    for (int i = 0; i < 10 && got.size() < 600; ++i)
        got += dev.received();
    QCOMPARE(got, text.toLatin1());
    QCOMPARE(WritePortString(""), 0);

    // A read with nothing waiting returns an empty string within a bounded time. The limit is 256
    // ms, plus 100 ms of slack for a busy machine.
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(ReadPortString(), QString());
    QVERIFY(clock.elapsed() < 256 + 100);

    // The 300 bytes take two reads: 255 in the first and the remaining 45 in the second, so
    // nothing over the limit is lost. The wait lets all of them arrive before the first read.
    dev.send(QByteArray(300, 'q'));
    QTest::qWait(50);
    QCOMPARE(ReadPortString().size(), 255); // at most 255 a read
    QCOMPARE(ReadPortString(), QString(45, 'q'));
    // Byte E9 is "é" in Latin-1, so each byte read becomes one character. Taken as UTF-8, this
    // sequence would be invalid and the letters would be lost.
    dev.send("\xe9t\xe9\r");
    QTest::qWait(30);
    QCOMPARE(ReadPortString(), QString::fromUtf8("\u00e9t\u00e9\r"));
}

// Checks the settings file in both directions: lines typed by hand are read literally, and values
// the program writes come back unchanged without harming the typed ones. The scanner is started in
// between to show that such a file is enough to run a device.
void TestSerial::handWrittenSettingsReadAsTheyStand()
{
    Fixture f(Fixture::Engine::SQLite, false, true);
    Pty scanner;
    PortsClosedFirst closeFirst;
    struct Case {
        const char *key, *line, *text;
    };
    // Each row holds the key, the text after the equals sign in the file, and the value expected
    // from it. Blanks at the ends are dropped but inner ones stay. One surrounding pair of quotes
    // is removed and protects the blanks inside it. Commas, semicolons and backslashes are
    // ordinary characters.
    const Case cases[] = {
        {"Plain", "9600,n,8,1", "9600,n,8,1"},
        {"Quoted", "\"9600,n,8,1\"", "9600,n,8,1"},
        {"Blanks", "  9600, n ,8,1  ", "9600, n ,8,1"},
        {"Semicolon", "Front; Office", "Front; Office"},
        {"Backslash", "C:\\POS\\store.mdb", "C:\\POS\\store.mdb"},
        {"KeptBlanks", "\"  two  \"", "  two  "},
        {"Address", "postgresql://pos@db:5432/store", "postgresql://pos@db:5432/store"},
        {"Empty", "", ""},
    };
    // The file has a comment line, CR LF line ends, a blank line and blanks around an equals sign,
    // since a hand-written file may have all of these.
    QByteArray ini = "; written by hand\r\n[ComPortScanner]\r\nPort=" + scanner.path().toLatin1() +
                     "\r\n\r\n[SettingsScanner]\r\nComSettings=9600,n,8,1\r\n[Scanner]\r\nUseScanner = True\r\n[Hand]\r\n";
    for (const Case &c : cases)
        ini += QByteArray(c.key) + '=' + c.line + "\r\n";
    QFile file(Settings::filePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(ini);
    // The file must be closed before Settings::reset(), so that all its bytes are on disk when the
    // settings are read again.
    file.close();
    Settings::reset();
    for (const Case &c : cases)
        QCOMPARE(Settings::get("Hand", c.key), QString::fromLatin1(c.text));
    QCOMPARE(StationSettings::value(StationSettings::kScannerSettings), "9600,n,8,1");
    QVERIFY(StationSettings::isOn(StationSettings::kUseScanner));

    // The scanner starts on the settings as written.
    CodeBox box;
    DeviceHost::setScanTarget(&box);
    // startScanner() gets port and line settings from the station settings, while startScannerOn()
    // in other tests is given them. An empty message list shows that both values were usable.
    DeviceHost::startScanner();
    QVERIFY(f.shown.empty());
    scanner.send("S114011\r");
    QTRY_COMPARE_WITH_TIMEOUT(box.rung, QStringList{"4011"}, 2000);

    // What the program writes reads back the same, and the hand-written
    // values survive its writing of the file.
    const QStringList written = {"9600,n,8,1", " lead", "trail ", "a\"b", "\"quoted\"", "back\\slash",
                                 "semi;colon", QString::fromUtf8("caf\u00e9"), "two\r\nlines", "@at", "", "=eq"};
    // These values are hard for a line-based file: blanks at the ends, quotes, a line break inside
    // the value, a leading @ or equals sign, and an empty text. The index serves as the key, so
    // "two\r\nlines" is stored under 8.
    for (int i = 0; i < written.size(); ++i)
        Settings::set("Written", QString::number(i), written[i]);
    Settings::reset();
    for (int i = 0; i < written.size(); ++i)
        QCOMPARE(Settings::get("Written", QString::number(i)), written[i]);
    for (const Case &c : cases)
        QCOMPARE(Settings::get("Hand", c.key), QString::fromLatin1(c.text));
    QCOMPARE(Settings::get("SettingsScanner", "ComSettings"), "9600,n,8,1");
    QCOMPARE(Settings::get("Written", "missing", "default"), "default");
}

// Follows a code from the device through the poll to the code box. A reading is a three-character
// prefix, the code and a closing byte, so "S114011\r" rings 4011.
void TestSerial::scannerCodesReachTheCodeBoxInOrder()
{
    Fixture f(Fixture::Engine::SQLite, false, true);
    Pty scanner;
    PortsClosedFirst closeFirst;
    StationSettings::set(StationSettings::kScannerPort, scanner.path());
    StationSettings::set(StationSettings::kScannerSettings, "9600,n,8,1");
    CodeBox box;
    DeviceHost::setScanTarget(&box);
    DeviceHost::startScanner();
    QVERIFY(DeviceHost::scannerPollActive());

    scanner.send("S114011\r");
    QTRY_COMPARE_WITH_TIMEOUT(box.rung, QStringList{"4011"}, 2000);
    QCOMPARE(DeviceHost::lastScannedCode(), "4011");

    // Several readings in one poll, one with CR LF: all of them, in order.
    scanner.send("S11123\rS11456\r\nS11789\r");
    // The LF after the second reading leaves an empty piece between two closing bytes. It must be
    // neither a code nor a broken reading, which the check for silence confirms.
    QTRY_COMPARE_WITH_TIMEOUT(box.rung, (QStringList{"4011", "123", "456", "789"}), 2000);
    QVERIFY(Sound::takePlayed().isEmpty());
}

// Each of these bytes ends a reading. CR LF is a row of its own because the second byte must not
// count as another reading.
void TestSerial::scannerClosingBytes_data()
{
    QTest::addColumn<QByteArray>("end");
    QTest::newRow("CR") << QByteArray("\r");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("ETX") << QByteArray("\x03");
    QTest::newRow("Tab") << QByteArray("\t");
}
void TestSerial::scannerClosingBytes()
{
    QFETCH(QByteArray, end);
    Fixture f(Fixture::Engine::SQLite, false, true);
    Pty scanner;
    PortsClosedFirst closeFirst;
    QStringList notices;
    DeviceHost::setStatusNotice([&](const QString &t) { notices << t; });
    CodeBox box;
    DeviceHost::setScanTarget(&box);
    QVERIFY(DeviceHost::startScannerOn(scanner.path(), "9600,n,8,1"));

    scanner.send("S114011" + end);
    QTRY_COMPARE_WITH_TIMEOUT(box.rung, QStringList{"4011"}, 2000);
    // The second code differs from the first, so a code rung twice can be told from two scans.
    scanner.send("S114012" + end);
    QTRY_COMPARE_WITH_TIMEOUT(box.rung, (QStringList{"4011", "4012"}), 2000);
    QTest::qWait(600); // another poll: each code once, nothing else
    QCOMPARE(box.rung, (QStringList{"4011", "4012"}));
    QVERIFY(Sound::takePlayed().isEmpty());
    QVERIFY(notices.isEmpty());
}

// The first part tests the cutting of readings on plain bytes, without a device. The second part
// sends similar input through the poll to see what is rung and what is heard.
void TestSerial::shortAndBrokenReadings()
{
    // Two bytes are less than the three-character prefix, so they are ignored and not counted as
    // broken.
    QCOMPARE(DeviceFormats::cutScannerReading("AB").codes, QStringList());
    QCOMPARE(DeviceFormats::cutScannerReading("AB").brokenReadings, 0);
    QCOMPARE(DeviceFormats::cutScannerReading("S11\r").codes, QStringList()); // the prefix alone
    // The first reading is closed and gives 222. The second has a prefix and two digits but no
    // closing byte, so it counts as one broken reading and its digits are not returned.
    const auto cut = DeviceFormats::cutScannerReading("S11222\rS1133");
    QCOMPARE(cut.codes, QStringList{"222"});
    QCOMPARE(cut.brokenReadings, 1);
    // One read with several readings, each with its own closing byte.
    const auto mixed = DeviceFormats::cutScannerReading("S11111\tS11222\x03S11333\r\n\r\nS11444\n");
    QCOMPARE(mixed.codes, (QStringList{"111", "222", "333", "444"}));
    QCOMPARE(mixed.brokenReadings, 0);
    QVERIFY(!mixed.garbled);
    // A code holding a byte no scanner sends is line noise: one broken
    // reading, and nothing after it in the same read is a code. The
    // prefix is not looked at.
    struct Noise {
        QByteArray reading;
        QStringList codes;
        bool garbled;
    };
    // The literals are split after some hex escapes because an escape takes in every hex digit
    // that follows: "\x80" followed directly by 45 would be read as one number. In the first row
    // 123 is kept, since it came before the noise, while 456 after it is given up.
    const Noise noise[] = {
        {"S11123\rS11\x80" "45\rS11456\r", {"123"}, true},
        {"S1112\x01" "3\r", {}, true},
        {"S11\x7f\r", {}, true},
        {"S11\xff" "12", {}, true},                 // unclosed, garbled already
        {"\x02\x02\x02" "4011\r", {"4011"}, false}, // a prefix of control bytes
        {"S11A-1 $/+%.\r", {"A-1 $/+%."}, false},
    };
    for (const Noise &n : noise) {
        const auto cutNoise = DeviceFormats::cutScannerReading(n.reading);
        QCOMPARE(cutNoise.codes, n.codes);
        QCOMPARE(cutNoise.garbled, n.garbled);
        // Noise counts as one broken reading however the reading ends. The unclosed row is both
        // garbled and without a closing byte, and it still counts once.
        QCOMPARE(cutNoise.brokenReadings, n.garbled ? 1 : 0);
    }

    Fixture f(Fixture::Engine::SQLite, false, true);
    Pty scanner;
    PortsClosedFirst closeFirst;
    CodeBox box;
    DeviceHost::setScanTarget(&box);
    QVERIFY(DeviceHost::startScannerOn(scanner.path(), "9600,n,8,1"));
    scanner.send("AB");
    // The wait has to be long enough for the poll to run. Otherwise the checks below would pass
    // simply because nothing had been read yet.
    QTest::qWait(700);
    QVERIFY(box.rung.isEmpty());
    QVERIFY(Sound::takePlayed().isEmpty()); // ignored, not reported
    scanner.send("S11555"); // no terminator: not rung, and the cashier hears it
    QVERIFY(heardBadScan());
    QVERIFY(box.rung.isEmpty());
}

// A code that no code box takes must be both heard and shown. The two cases are no target at all
// and a target that is not ready.
void TestSerial::untakenCodeIsNotDroppedSilently()
{
    Fixture f(Fixture::Engine::SQLite, false, true);
    Pty scanner;
    PortsClosedFirst closeFirst;
    QStringList notices;
    DeviceHost::setStatusNotice([&](const QString &t) { notices << t; });
    QVERIFY(DeviceHost::startScannerOn(scanner.path(), "9600,n,8,1"));

    scanner.send("S114011\r"); // no counter open
    QVERIFY(heardBadScan());
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices[0].contains("4011"));

    CodeBox busy;
    busy.ready = false; // a counter behind a dialog
    DeviceHost::setScanTarget(&busy);
    scanner.send("S114012\r");
    // The first call to heardBadScan() took the earlier sound off the list, so this one has to be
    // a new sound.
    QVERIFY(heardBadScan());
    QCOMPARE(notices.size(), 2);
    QVERIFY(notices[1].contains("4012"));
}

// A valid reply is the request text, exactly four digits and one closing byte. The digits are
// hundredths, so Z0230 is 2.30 and Z9999 is 99.99. With the request "W:" the digits start at the
// third character. CR LF is refused because it is one byte too many.
void TestSerial::scaleReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("weight"); // "" = not a weight
    QTest::newRow("2.30") << QByteArray("Z0230\r") << "Z" << "2.30";
    QTest::newRow("12.30") << QByteArray("Z1230\r") << "Z" << "12.30";
    QTest::newRow("1.25") << QByteArray("Z0125\r") << "Z" << "1.25";
    QTest::newRow("any closing byte") << QByteArray("Z9999\x03") << "Z" << "99.99";
    QTest::newRow("two-char request") << QByteArray("W:0042\r") << "W:" << "0.42";
    QTest::newRow("too long") << QByteArray("Z99999999\r") << "Z" << "";
    QTest::newRow("five digits") << QByteArray("Z12345\r") << "Z" << "";
    QTest::newRow("CR LF") << QByteArray("Z0230\r\n") << "Z" << "";
    QTest::newRow("too short") << QByteArray("Z12\r") << "Z" << "";
    QTest::newRow("no closing byte") << QByteArray("Z0230") << "Z" << "";
    QTest::newRow("no digits") << QByteArray("Z\r") << "Z" << "";
    QTest::newRow("letters") << QByteArray("Z0?30\r") << "Z" << "";
    QTest::newRow("sign") << QByteArray("Z-230\r") << "Z" << "";
    QTest::newRow("empty") << QByteArray() << "Z" << "";
}
void TestSerial::scaleReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, request);
    QFETCH(QString, weight);
    auto w = DeviceFormats::parseScaleReply(reply, request);
    QCOMPARE(w.has_value(), !weight.isEmpty());
    if (w)
        QCOMPARE(DeviceFormats::weightText(*w), weight);
    QCOMPARE(DeviceFormats::scaleRequest("Z"), QByteArray("Z\r"));
}

// The scale test borrows the serial port from the scanner. The poll must stop while the scale is
// asked and must run again, on the scanner's port, once the reply is in.
void TestSerial::scaleTestShowsWeightAndResumesScanner()
{
    Fixture f(Fixture::Engine::SQLite, false, true);
    Pty scanner, scale;
    PortsClosedFirst closeFirst;
    CodeBox box;
    DeviceHost::setScanTarget(&box);
    QVERIFY(DeviceHost::startScannerOn(scanner.path(), "9600,n,8,1"));
    QStringList weights;
    // The events object is shared and outlives this function, while the lambda refers to the local
    // list. The connection is kept in c so that it can be cut at the end.
    auto c = connect(&DeviceHost::Events::instance(), &DeviceHost::Events::scaleReplied,
                     [&](bool ok, const QString &w) { weights << (ok ? w : "refused"); });

    DeviceHost::testScale(scale.path(), "9600,n,8,1", "Z");
    QVERIFY(!DeviceHost::scannerPollActive());
    // The request must have reached the scale before the test answers in its place.
    QCOMPARE(scale.received(), QByteArray("Z\r"));
    scale.send("Z0230\r");
    QTRY_COMPARE_WITH_TIMEOUT(weights, QStringList{"2.30"}, 3000);
    QVERIFY(DeviceHost::scannerPollActive());
    // The poll is back on the scanner's own port.
    scanner.send("S114011\r");
    QTRY_COMPARE_WITH_TIMEOUT(box.rung, QStringList{"4011"}, 2000);
    disconnect(c);
}

void TestSerial::scaleTestSilenceAndGarbage()
{
    Fixture f(Fixture::Engine::SQLite, false, true);
    Pty scale;
    PortsClosedFirst closeFirst;
    QStringList weights;
    auto c = connect(&DeviceHost::Events::instance(), &DeviceHost::Events::scaleReplied,
                     [&](bool ok, const QString &w) { weights << (ok ? w : "refused"); });

    DeviceHost::testScale(scale.path(), "9600,n,8,1", "Z");
    QVERIFY(DeviceHost::scaleTestRunning());
    // With no reply the test ends by itself after its own time limit. The 3000 ms are the most
    // this check allows for it.
    QTRY_VERIFY_WITH_TIMEOUT(!DeviceHost::scaleTestRunning(), 3000);
    QVERIFY(weights.isEmpty()); // silence shows nothing
    // The poll is active after the scale test even though this function started no scanner.
    QVERIFY(DeviceHost::scannerPollActive());

    DeviceHost::testScale(scale.path(), "9600,n,8,1", "Z");
    // This reply has the right length, with four bytes between the request and the closing byte.
    // It is refused because those bytes are not digits.
    scale.send("Zab\x01\x02\r");
    QTRY_COMPARE_WITH_TIMEOUT(weights, QStringList{"refused"}, 3000);
    QVERIFY(DeviceHost::scannerPollActive());
    DeviceHost::testScale(scale.path(), "9600,n,8,1", "Z");
    scale.send("Z99999999\r"); // not the scale's form: no weight either
    QTRY_COMPARE_WITH_TIMEOUT(weights, (QStringList{"refused", "refused"}), 3000);

    // A scale port that cannot be opened: both messages, and the poll is back.
    DeviceHost::testScale("/dev/pos-no-such-scale", "9600,n,8,1", "Z");
    // The last message is checked, and the poll must be active at once, because no reply is waited
    // for when the port does not open.
    QCOMPARE(f.lastText(), "9600,n,8,1 Not available!");
    QVERIFY(DeviceHost::scannerPollActive());
    disconnect(c);
}

// The count says how many of the five boxes are sent, from the first on, with each box holding one
// byte as a decimal number. A count of 0, more than five or blank gives no command, and neither
// does a number above 255 among the boxes used.
void TestSerial::drawerCommands_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("sends");
    const QStringList design = DeviceFormats::kDrawerDesignBytes;
    QTest::newRow("design") << design << "2" << QByteArray("\x07\x08") << true;
    // The length is given because the third byte is zero. Without it, QByteArray would end the
    // literal there and expect two bytes.
    QTest::newRow("three") << design << "3" << QByteArray("\x07\x08\x00", 3) << true;
    QTest::newRow("zero") << design << "0" << QByteArray() << false;
    QTest::newRow("six") << design << "6" << QByteArray() << false;
    QTest::newRow("not a byte") << QStringList{"7", "256", "0", "0", "0"} << "2" << QByteArray() << false;
    QTest::newRow("cleared") << QStringList{"", "", "", "", ""} << "" << QByteArray() << false;
}
void TestSerial::drawerCommands()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, count);
    QFETCH(QByteArray, sent);
    QFETCH(bool, sends);
    auto cmd = DeviceFormats::drawerCommand(boxes, count);
    QCOMPARE(cmd.has_value(), sends);
    if (cmd)
        QCOMPARE(*cmd, sent);
}

// Opens each drawer directly first, then both through OpenCashDrawers(), which takes the ports
// from the station settings. The USB drawer gets the bytes passed in, while the serial drawer gets
// Z with CR LF.
void TestSerial::drawersSendTheirBytes()
{
    Fixture f(Fixture::Engine::SQLite, false, true);
    Pty usb, serial;
    PortsClosedFirst closeFirst;
    QVERIFY(OpenUsbDrawer(usb.path(), QByteArray("\x07\x08")));
    QCOMPARE(usb.received(), QByteArray("\x07\x08"));
    QVERIFY(OpenSerialDrawer(serial.path()));
    QCOMPARE(serial.received(), QByteArray("Z\r\n"));

    StationSettings::set(StationSettings::kUsbDrawerPort, usb.path());
    StationSettings::set(StationSettings::kSerialDrawerPort, serial.path());
    QVERIFY(OpenCashDrawers());
    // No drawer bytes are set in this test, so the two bytes come from the defaults.
    QCOMPARE(usb.received(), QByteArray("\x07\x08"));
    QCOMPARE(serial.received(), QByteArray("Z\r\n"));

    StationSettings::set(StationSettings::kUsbDrawerPort, "/dev/pos-no-drawer");
    // A blank port means that there is no such drawer. The false result below therefore comes from
    // the USB port that cannot be opened.
    StationSettings::set(StationSettings::kSerialDrawerPort, "");
    QVERIFY(!OpenCashDrawers()); // silent failure, reported to the caller
    QVERIFY(f.shown.empty());
}

// The line is split at commas and each item is judged alone. A number becomes the character with
// that code, rounded first, so 66.6 gives 67, a "C". Numbers outside the range stay as text, empty
// items vanish, and an item with two or more quotes is cut to what lies between the first and the
// last.
void TestSerial::displayCodes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("chars");
    const QString open = QChar(31) + QString("    REGISTER OPEN");
    QTest::newRow("register open") << open << open;
    QTest::newRow("codes") << "31,65,66" << QString(QChar(31)) + "AB";
    QTest::newRow("out of range") << "300,65" << "300A";
    QTest::newRow("rounded") << " 65.4 ,66.6" << "AC";
    QTest::newRow("quoted") << "\"HELLO\"" << "HELLO";
    QTest::newRow("one quote") << "say \"hi" << "say \"hi";
    QTest::newRow("between first and last") << "x\"a\"b\"y" << "a\"b";
    // The comma splits an amount into two items. "TOTAL $12" stays as text, but 50 is the code of
    // the character "2", hence "TOTAL $122".
    QTest::newRow("comma lost") << "TOTAL $12,50" << "TOTAL $122";
    QTest::newRow("empty items") << "A,,B," << "AB";
    QTest::newRow("negative") << "-5,65" << "-5A";
    QTest::newRow("empty") << "" << "";
}
void TestSerial::displayCodes()
{
    QFETCH(QString, line);
    QFETCH(QString, chars);
    QCOMPARE(ParseDisplayCodes(line), chars);
}

// The result has at least one entry, even for an empty text. A CR LF at the end adds an empty last
// line.
void TestSerial::splitLines()
{
    QCOMPARE(SplitLines(""), QStringList{""});
    QCOMPARE(SplitLines("A\r\nB"), (QStringList{"A", "B"}));
    QCOMPARE(SplitLines("A\r\n"), (QStringList{"A", ""}));
}

void TestSerial::poleDisplayReceivesEachLineOnItsOwn()
{
    Fixture f(Fixture::Engine::SQLite, false, true);
    Pty pole;
    PortsClosedFirst closeFirst;
    // With no port set, nothing is sent and no message appears, so a station without a display
    // works undisturbed.
    StationSettings::set(StationSettings::kPoleDisplayPort, "");
    SendToPoleDisplay(QChar(31) + QString("    REGISTER OPEN"));
    QCOMPARE(pole.received(100), QByteArray());
    QVERIFY(f.shown.empty());

    // A bare number is taken as a COM port number. A path is used as it stands, as the next send
    // shows.
    StationSettings::set(StationSettings::kPoleDisplayPort, "4");
    QCOMPARE(poleDisplayPort(), "COM4");
    StationSettings::set(StationSettings::kPoleDisplayPort, pole.path());
    SendToPoleDisplay(QChar(31) + QString("    REGISTER OPEN"));
    QCOMPARE(pole.received(), QByteArray("\x1f    REGISTER OPEN"));

    // A store's text in display codes, two lines: two sends, first line
    // first, each complete on its own
    // while the port is open for it. Each line opens the port again: the
    // line speed that the test changes while the first line is out is set
    // back to 9600 for the second.
    QList<QByteArray> chunks;
    QList<int> speeds;
    // The callback runs after each line while the port is still open. It stores what has arrived
    // and the speed in force, then sets 1200, so a second line sent without opening the port again
    // would be recorded at 1200.
    setPoleLineSent([&] {
        if (QByteArray b = pole.received(0, 0); !b.isEmpty()) {
            chunks << b;
            speeds << pole.baudRate();
            pole.setBaudRate(1200);
        }
    });
    SendDisplayCodesToPoleDisplay(QChar(31) + QString("ITEM 1\r\n") + "\"$\",50");
    // The callback refers to local lists and must be removed before they go. Bytes that arrive
    // after the last call are added as an extra chunk, which makes the comparison below fail.
    setPoleLineSent({});
    if (QByteArray rest = pole.received(50); !rest.isEmpty())
        chunks << rest;
    // In the second line the quoted item gives "$" and code 50 gives "2".
    QCOMPARE(chunks, (QList<QByteArray>{"\x1fITEM 1", "$2"}));
    QCOMPARE(speeds, (QList<int>{9600, 9600}));
}

// Texts that reading as display codes would damage. In the first, the part after the comma, 234.5,
// would shrink to a single character. In the second the comma would be lost, and in the third the
// text outside the first and last quote.
void TestSerial::composedPoleTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("counter total") << QChar(31) + QString("BIG TICKET $1234.5     TOTAL:   $1,234.5");
    QTest::newRow("change") << QChar(31) + QString("CHANGE: $1,234.50           THANK YOU");
    QTest::newRow("quotes") << QChar(31) + QString("12\" \"XL\" P $9.99     TOTAL:   $9.99  ");
}
void TestSerial::composedPoleTexts()
{
    QFETCH(QString, text);
    Fixture f(Fixture::Engine::SQLite, false, true);
    Pty pole;
    PortsClosedFirst closeFirst;
    StationSettings::set(StationSettings::kPoleDisplayPort, pole.path());
    // SendToPoleDisplay() must pass the text on unchanged, unlike SendDisplayCodesToPoleDisplay(),
    // which translates codes and splits lines.
    SendToPoleDisplay(text); // as the counters and checkout send what they compose
    QCOMPARE(pole.received(), text.toLatin1());
}

// The macro supplies main() with an application object, which timers and ports need. The moc file
// is included below because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestSerial)
#include "tst_serial.moc"
