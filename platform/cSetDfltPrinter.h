#pragma once
// The print-target switch of a printing screen. Each printing screen owns
// one: made at its first print, it remembers the program's print target of
// that moment (Printers::target()) and puts it back when it is destroyed.
// SetPrinterAsDefault(name) makes the named printer the program's print
// target for the next job.
//
// The system-wide default printer is never changed: the target is the
// program's own, and every print names its printer anyway. A printer that
// is not installed is refused (false) and nothing changes.
#include <QString>

namespace pos {

class cSetDfltPrinter {
public:
    cSetDfltPrinter();
    ~cSetDfltPrinter();
    cSetDfltPrinter(const cSetDfltPrinter &) = delete;
    cSetDfltPrinter &operator=(const cSetDfltPrinter &) = delete;

    // True when the printer already is the target as far as this switch
    // knows (nothing is done then), or when it was made the target; false
    // for an empty name or a printer that is not installed.
    bool SetPrinterAsDefault(const QString &DeviceName);

    QString remembered() const { return remembered_; } // the target found at creation ("" when none)
    QString current() const { return current_; }

private:
    QString current_;
    QString remembered_;
};

} // namespace pos
