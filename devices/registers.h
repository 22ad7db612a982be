#pragma once
// The register records (Registers) and which station holds which register
// number (AssignedRegisters, shared by every station of the store; this
// station's own number is the setting Current/CHecked).
//
// A number is held by at most one station: a station may take a number
// only when no other station holds it, and it gives its number up when it
// unchecks "Current", takes another number, or removes its own record.
#include <QString>
#include <vector>

namespace pos::Registers {

struct Record {
    QString IDNumber;
    QString Description;
    bool Current = false;
    bool LogOn = false;
};

// Every register record, in number order.
std::vector<Record> load();

struct Update {
    QString originalId;      // the record's number before the edit; empty for a new record
    Record record;           // what the boxes hold (IDNumber, Description, LogOn)
    bool currentChecked = false;
    bool currentEnabled = false;
    QString cashierId;       // the signed-on cashier, marked as on this register
};

enum class Outcome { Saved, HeldByAnotherStation, Failed };

// The Update of the setup screen: the assignment, the record, the
// cashier's register, and this station's setting, as one action. Nothing
// is written when the number is held by another station. *error gets the
// database's description on Failed.
Outcome save(const Update &u, QString *error = nullptr);

// Removes a record; when it is this station's register, the station gives
// the number up.
bool remove(const QString &id, QString *error = nullptr);

// Whether another station than this one holds the number.
bool heldElsewhere(const QString &number);

} // namespace pos::Registers
