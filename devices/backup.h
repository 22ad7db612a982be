#pragma once
// Backing up the store's database while the program runs.
// - An SQLite file is copied consistently with SQLite's VACUUM INTO (a
//   snapshot in one read transaction, so writes of other stations during
//   the copy neither corrupt nor tear it).
// - A PostgreSQL server database is written by pg_dump in its custom
//   format (restore with pg_restore). The password goes to pg_dump in a
//   password file of its own (PGPASSFILE) in a folder only this user may
//   enter, removed when pg_dump has ended; never on the command line or
//   in its environment.
// Either copy is written beside the destination first and then put in its
// place, so an existing backup is replaced only by a complete one; a
// backup is readable by its owner only.
#include <QDate>
#include <QString>
#include <optional>

namespace pos::Backup {

// Copies the database the source names (a file path or a
// "postgresql://" address) to the destination file. False with the reason.
bool backupDatabase(const QString &source, const QString &destination, QString *error = nullptr);

// The backup schedule (the Backup row): stored and shown, never run.
struct Schedule {
    QString Source, Destination;
    QString BackUpType;    // "Daily", "Date" or "DateRange"
    QString ScheduledTime; // "08:30:00 PM"
    QDate DateEntered, DateTo;
};
std::optional<Schedule> loadSchedule();
// Writes the one row (nullopt deletes it).
void saveSchedule(const std::optional<Schedule> &s);

} // namespace pos::Backup
