#include "pty.h"

#include <QElapsedTimer>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <cstdlib>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace pos::test {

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
    cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

Pty::~Pty()
{
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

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

QByteArray Pty::received(int waitMs, int quietMs)
{
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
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

} // namespace pos::test
