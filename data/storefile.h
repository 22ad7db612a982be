#pragma once
// The store's database file and the other files that hold the store's
// secrets (the station settings, backups, a server's password for a
// child program): who may read them, and whether a file at the store's
// path can serve as the store before anything is written to it.
#include <QString>

namespace pos::StoreFile {

inline constexpr const char *kNotAStore = "The file is not a store database.";

// Why the existing file at path cannot be opened as the store's database,
// or an empty text when it can: it cannot be read ("The file cannot be
// read: PATH"), it is not a store (kNotAStore: not an SQLite file, cut
// short, or without the store's tables), its folder takes no journal
// ("The folder is read-only: FOLDER") or it cannot be written ("The file
// is read-only: PATH"). Only reads the file; writes nothing beside it.
QString problem(const QString &path);

// Makes a new, empty file that only its owner may read and write, from
// its first byte. False with the reason when it exists or cannot be made.
bool createPrivate(const QString &path, QString *error = nullptr);

// Takes every right of group and others off the file, and logs that it
// did (what names the file in the log line). True when the file was wider.
bool narrow(const QString &path, const QString &what);

// The store file's companions that SQLite keeps beside it.
inline constexpr const char *kJournals[] = {"-wal", "-shm", "-journal"};

} // namespace pos::StoreFile
