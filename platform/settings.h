#pragma once
// The station's settings: text values by section and key under the
// application name "POS", in an INI file in the user's config folder
// (BRISQUELPOS_CONFIG_DIR names another folder; the tests use that). The
// file holds the database password: only its owner may read it, from its
// first byte, and an older one that others could read is narrowed.
// Switches are the texts "True" and "False"; a missing value reads as the
// default the caller gives (empty text when none).
//
// Every value reads back as the text the file holds, as written by hand or
// by the program: "ComSettings=9600,n,8,1" and "ComSettings="9600,n,8,1""
// both read "9600,n,8,1". Double quotes keep blanks at either end; the
// program writes them only where a value needs them (settings.cpp).
#include <QString>

namespace pos::Settings {
QString get(const QString &section, const QString &key, const QString &def = {});
void set(const QString &section, const QString &key, const QString &value);
void remove(const QString &section, const QString &key);
bool isTrue(const QString &section, const QString &key); // "True" (any case)
void setBool(const QString &section, const QString &key, bool on);
QString filePath();
// Rereads the folder (after a test changes BRISQUELPOS_CONFIG_DIR).
void reset();
}
