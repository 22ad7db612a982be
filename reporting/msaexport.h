#pragma once
// The tobacco scan-data files: fixed-width records describing the store
// (HID), every product of the tobacco department (BID), the customers marked
// for reporting (SID) and their purchases in a date range (PUR), and a
// record of counts and totals (TOT).
//
//   kind       department  customer flag  folder  file
//   Tobacco    MSA         MSA            msa     MMDDYYYY.txt of the end date
//   Smokeless  MSA2        MSA2           msa2
// The folders are in the export folder (ExportFolder) and are not made by
// the export. Each record ends in CR LF; one byte per character (Latin-1,
// "?" for a character it lacks). Fields are cut to their width, then filled
// (pad: blanks after, Lpad: blanks before, Lpad0: zeros before); counts and
// totals are never cut. Numbers are written in their plain form ("5", "2.5",
// "-3"); sums are exact.
//
// The export reads through a connection of its own that never writes
// (SQLite opened read-only, PostgreSQL in read-only transactions), in one
// snapshot per run, so its counts agree while stations keep selling. The
// file is written beside its final name and put in place only when every
// record is written: a failure leaves the earlier file and no other.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace pos {

// The window's fill routines: they never shorten a text.
QString pad(const QString &text, int width);
QString Lpad(const QString &text, int width);
QString Lpad0(const QString &text, int width);

enum class MsaKind { Tobacco, Smokeless };

struct MsaOutcome {
    bool ok = false;
    QString path;
    QString error;
    int products = 0, customers = 0, lines = 0;
};

class MsaExport {
public:
    MsaExport();
    ~MsaExport();
    MsaExport(const MsaExport &) = delete;
    MsaExport &operator=(const MsaExport &) = delete;

    // Opens the read-only connection to the station's database; false with
    // the reason (never the password).
    bool open(QString *why);
    bool isOpen() const;

    // One run; today dates the HID record.
    MsaOutcome run(MsaKind kind, const QDate &start, const QDate &end, const QDate &today = QDate::currentDate());

    // The file name of an end date: "11082006.txt".
    static QString fileName(const QDate &end);

private:
    QString name_;
    bool postgres_ = false;
};

// Tests: a write fails after this many records (0: none fails).
void setMsaWriteFaultAfter(int records);

} // namespace pos
