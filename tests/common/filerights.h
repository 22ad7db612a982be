#pragma once
// File rights as any user meets them. A test run as root reads and writes
// every file whatever its mode; while one of these lives, the calling
// thread has no such privilege, so a file without read rights cannot be
// read and a folder without write rights takes no new file. (A run as
// another user needs nothing of this.)
#include <QFile>
#include <QString>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pos::test {

class FileRightsHold {
public:
    FileRightsHold()
    {
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct plain[2] = {saved_[0], saved_[1]};
        plain[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = syscall(SYS_capset, &header_, plain) == 0;
    }
    ~FileRightsHold()
    {
        if (dropped_)
            syscall(SYS_capset, &header_, saved_);
    }
    FileRightsHold(const FileRightsHold &) = delete;
    FileRightsHold &operator=(const FileRightsHold &) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

// The rights bits of a file (0600 ...), or -1 when it is not there.
inline int fileMode(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

} // namespace pos::test
