/*
 * Plays a serial device in tests through a pseudo-terminal pair: the test holds the master end,
 * and the program opens the other by its path. Pty sends and collects bytes and reads the line
 * speed. SlowDisplay adds a thread that normally drains the line, but once armed leaves it full,
 * so that the program's write blocks while key presses are posted to the window. The mutex in its
 * State guards all that the two threads share, except the atomic stop flag.
 */
#include "pty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QInputDevice>
#include <QKeyEvent>
#include <QMutex>
#include <atomic>
#include <thread>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <cstdlib>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace pos::test {

// The slave end stays open for the object's whole life, so the line and its settings survive the
// program closing its own end.
Pty::Pty()
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal pair");
    char name[256] = {};
    if (::ptsname_r(master_, name, sizeof name) != 0)
        throw std::runtime_error("no pseudo-terminal name");
    path_ = QString::fromLocal8Bit(name);
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    termios raw{};
    if (slave_ < 0 || ::tcgetattr(slave_, &raw) != 0)
        throw std::runtime_error("pseudo-terminal not opened");
    // Raw mode turns off echo and line editing, so bytes pass unchanged both ways.
    cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    // Without this, a read with nothing waiting or a write to a full line would hang the test.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

Pty::~Pty()
{
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

// A write may take only part of the bytes, so it continues from where the last one stopped. A full
// line is polled for 50 ms at a time, with no overall limit.
void Pty::send(const QByteArray &bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        ssize_t n = ::write(master_, bytes.constData() + at, size_t(bytes.size() - at));
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                pollfd p{master_, POLLOUT, 0};
                ::poll(&p, 1, 50);
                continue;
            }
            throw std::runtime_error("pty write failed");
        }
        at += n;
    }
}

namespace {
struct Speed {
    int baud;
    speed_t code;
};
constexpr Speed kSpeeds[] = {{300, B300}, {1200, B1200}, {4800, B4800}, {9600, B9600}, {19200, B19200}};
}

// Gives 0 when the settings cannot be read or the speed is not in the table, as with 2400.
int Pty::baudRate() const
{
    termios t{};
    if (::tcgetattr(slave_, &t) != 0)
        return 0;
    for (const Speed &s : kSpeeds)
        if (cfgetospeed(&t) == s.code)
            return s.baud;
    return 0;
}

// A speed outside the table leaves the line unchanged.
void Pty::setBaudRate(int baud)
{
    termios t{};
    if (::tcgetattr(slave_, &t) != 0)
        return;
    for (const Speed &s : kSpeeds)
        if (s.baud == baud) {
            cfsetispeed(&t, s.code);
            cfsetospeed(&t, s.code);
            ::tcsetattr(slave_, TCSANOW, &t);
        }
}

// waitMs bounds the wait for the first byte, quietMs each gap after it. With (0, 20) an idle line
// returns at once, while a busy one is read until 20 ms pass without a byte.
QByteArray Pty::received(int waitMs, int quietMs)
{
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Clamped at zero because poll takes a negative timeout as waiting forever.
        const int timeout = out.isEmpty() ? int(std::max<qint64>(0, waitMs - clock.elapsed())) : quietMs;
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, timeout) <= 0)
            break;
        char buf[512];
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    return out;
}

namespace {
// Removed from everything read back, so a zero byte sent by the program is lost as well.
constexpr char kFiller = '\0';
}

struct SlowDisplay::State {
    State(Pty &d, int hold) : device(d), holdMs(hold) {}
    Pty &device;
    int holdMs;
    int writer = -1; // a second opening of the line, to fill it
    std::atomic<bool> stop{false};
    mutable QMutex lock;
    bool armed = false;
    QObject *receiver = nullptr;
    QList<int> keys;
    QByteArray read;
    std::thread thread;

    // Fills the line from the device's side until it takes no more: the
    // program's next write has to wait for the display.
    void fill()
    {
        // The system moves what was written on into the line's read buffer a
        // little later: filled again until it takes nothing more.
        const QByteArray block(512, kFiller);
        // Ends only when a whole pass, after the 2 ms pause, gets nothing in. The writer is
        // non-blocking, so a full line ends the inner loop.
        for (bool took = true; took;) {
            took = false;
            while (::write(writer, block.constData(), size_t(block.size())) > 0)
                took = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // What the line holds now; with untilQuietMs, on until the program's
    // line has come and the line has been quiet that long.
    void take(int untilQuietMs = 0)
    {
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            QByteArray part = device.received(0, untilQuietMs);
            part.replace(kFiller, QByteArray());
            got += part;
            // A part of pure filler leaves got empty, so the loop goes on to the program's bytes;
            // the one-second limit ends it if none come.
            if (untilQuietMs == 0 || (!got.isEmpty() && part.isEmpty()) || clock.elapsed() > 1000)
                break;
        }
        read += got;
    }
    void post()
    {
        // postEvent may be called from this thread, and the queue takes ownership of the events.
        // Qt's codes from Key_0 to Key_Z equal their characters, so Key_A (65) carries the text
        // "A"; others carry none.
        for (int key : keys) {
            const QString text = key >= Qt::Key_0 && key <= Qt::Key_Z ? QString(QChar(key)) : QString();
            QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
            QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
        }
        keys.clear();
    }
    void run()
    {
        while (!stop) {
            {
                // The lock is held through the whole pause, so keysPending() and received() wait
                // until the line has been read.
                QMutexLocker l(&lock);
                if (!armed) {
                    // Unarmed, the line is emptied on each pass, so ordinary writes find room.
                    take();
                } else if (device.baudRate() == 9600) {
                    // The program has opened the port for its line, which waits.
                    post();
                    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
                    take(20);
                    armed = false;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
};

SlowDisplay::SlowDisplay(Pty &device, int holdMs) : d_(new State(device, holdMs))
{
    QInputDevice::primaryKeyboard(); // made here, in the window thread, before the display's thread posts keys
    d_->writer = ::open(device.path().toLocal8Bit().constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (d_->writer < 0)
        throw std::runtime_error("the display's line was not opened");
    d_->thread = std::thread([this] { d_->run(); });
}

// The thread must be joined before the writer is closed and the state deleted, since it uses both.
// The Pty is held by reference and has to outlive this object.
SlowDisplay::~SlowDisplay()
{
    d_->stop = true;
    d_->thread.join();
    ::close(d_->writer);
    delete d_;
}

void SlowDisplay::pressDuringNextWrite(QObject *receiver, const QList<int> &keys)
{
    // Held from the first read to the arming; otherwise the thread would drain the filler again.
    // Earlier output is taken first so that it is kept in read.
    QMutexLocker l(&d_->lock);
    d_->take();
    d_->fill();
    d_->device.setBaudRate(1200); // the program sets 9600 as it opens the port
    d_->receiver = receiver;
    d_->keys = keys;
    d_->armed = true;
}

bool SlowDisplay::keysPending() const
{
    QMutexLocker l(&d_->lock);
    return d_->armed;
}

QByteArray SlowDisplay::received() const
{
    QMutexLocker l(&d_->lock);
    return d_->read;
}

} // namespace pos::test
